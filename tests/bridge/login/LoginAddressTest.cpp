/*
 * Checks how a login address is built and how the addresses the web view reports are judged. A
 * LoginAddress takes the two hosts and makes a state of its own; loginUrl() sends that state out
 * and classify() accepts a result only if the same state comes back. mayLoad() is the wider check
 * that decides what the window may show at all.
 */
#include "bridge/LoginAddress.h"

#include <gtest/gtest.h>

namespace
{
const std::string kDialog = "https://dialog.test";
const std::string kBack = "https://back.test:8443";

TEST(LoginAddress, TheDialogAddressCarriesEscapedValuesAndAFreshState)
{
    // The host ends in a slash, yet the address below has a single one before "dialog".
    const LoginAddress login(kDialog + "/", kBack);
    EXPECT_EQ(login.state().size(), 32u);
    EXPECT_EQ(login.state().find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_NE(LoginAddress(kDialog, kBack).state(), login.state());
    // Unescaped, the "&x=" inside the client id would begin another parameter and "#" would cut
    // off the rest.
    EXPECT_EQ(login.loginUrl("id 1&x=#", "email,public_profile"),
              kDialog + "/dialog/oauth?scope=email%2Cpublic_profile&client_id=id%201%26x%3D%23" +
                  "&redirect_uri=https%3A%2F%2Fback.test%3A8443%2Fconnect%2Flogin_success.html&state=" +
                  login.state());
}

TEST(LoginAddress, OnlyTheSuccessPageWithTheStateCounts)
{
    const LoginAddress login(kDialog, kBack);
    const std::string success = kBack + "/connect/login_success.html";
    const std::string state = login.state();
    struct Case
    {
        std::string url;
        LoginAddress::Page page;
        std::string code;
    };
    using Page = LoginAddress::Page;
    // The order of parameters is free, and a code wins over an error code beside it. The state
    // must match in full: one character less or one more gives Page::unknown. Host, port and
    // scheme must match too, so ":8443.evil" is not taken for ":8443".
    const Case cases[] = {
        {success + "?code=ABC&state=" + state + "#_=_", Page::code, "ABC"},
        {success + "?state=" + state + "&code=ABC#_=_", Page::code, "ABC"},
        {success + "?code=A-b_9&state=" + state, Page::code, "A-b_9"},
        {success + "?code=ABC&state=" + state + "&error_code=1", Page::code, "ABC"},
        {success + "?error_code=200&error=access_denied&state=" + state, Page::error, ""},
        {success + "?code=ABC&state=" + state.substr(1), Page::unknown, ""},
        {success + "?code=ABC", Page::unknown, ""},
        {success + "?code=ABC&state=" + state + "x", Page::unknown, ""},
        {success + "x?code=ABC&state=" + state, Page::unknown, ""},
        {"https://other.test/connect/login_success.html?code=ABC&state=" + state, Page::unknown, ""},
        {"https://back.test:8443.evil/connect/login_success.html?code=ABC&state=" + state, Page::unknown, ""},
        {"http://back.test:8443/connect/login_success.html?code=ABC&state=" + state, Page::unknown, ""},
        {kDialog + "/login.php?next=x", Page::login, ""},
        {kDialog + "/dialog/oauth?scope=email", Page::consent, ""},
        {"about:blank", Page::blank, ""},
        {kDialog + "/elsewhere", Page::unknown, ""},
    };
    for (const Case& c : cases)
    {
        std::string code;
        EXPECT_EQ(login.classify(c.url, code), c.page) << c.url;
        // The code is compared for code pages alone; for the others the table states nothing about
        // it.
        if (c.page == Page::code)
        {
            EXPECT_EQ(code, c.code) << c.url;
        }
    }
}

TEST(LoginAddress, TheWindowShowsOnlyTheLoginsOwnHosts)
{
    const LoginAddress login(kDialog, kBack);
    for (const std::string& url : {kDialog, kDialog + "/dialog/oauth?x",
                                   kBack + "/connect/login_success.html#_=_", std::string("about:blank")})
        EXPECT_TRUE(login.mayLoad(url)) << url;
    // These resemble the allowed hosts: a longer name, the wrong scheme, the host as user name
    // before "@", a local file, and the redirect host without its port 8443.
    for (const std::string& url :
         {std::string("https://dialog.test.evil/"), std::string("http://dialog.test/"),
          std::string("https://dialog.test@evil/"), std::string("file:///etc/passwd"),
          std::string("https://back.test/")})
        EXPECT_FALSE(login.mayLoad(url)) << url;
}
} // namespace
