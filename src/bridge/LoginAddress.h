#pragma once

#include <string>

// The addresses of one social login: the OAuth dialog's address it starts from, with a random
// "state" of its own, and what each page the login window lands on means. A code counts only
// on the redirect host's success page carrying that state.
class LoginAddress
{
public:
    static constexpr const char* kDialogPath = "/dialog/oauth";
    static constexpr const char* kSuccessPath = "/connect/login_success.html";

    enum class Page
    {
        code,    // the success page with the state and a code
        error,   // the success page with the state and "error_code="
        login,   // the login form
        consent, // the permission page
        blank,
        unknown
    };

    // Origins as "scheme://host[:port]"; a fresh random state.
    LoginAddress(std::string dialogOrigin, std::string redirectOrigin);

    const std::string& state() const noexcept { return loginState; }
    // The dialog with "scope", "client_id", "redirect_uri" and "state", each escaped.
    std::string loginUrl(const std::string& clientId, const std::string& scope) const;
    // What `url` is; `code` gets the code of a code page, up to the first "&" or "#".
    Page classify(const std::string& url, std::string& code) const;
    // Whether the login window may show `url`: a page of the dialog's or the redirect's origin,
    // or "about:blank".
    bool mayLoad(const std::string& url) const;

private:
    std::string dialog;
    std::string redirect;
    std::string loginState;

    bool onSuccessPage(const std::string& url) const;
};
