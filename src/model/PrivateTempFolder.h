#pragma once

#include <string>

// The calling user's own folder inside a shared temporary folder, so that no other user can
// read, replace or redirect (through a link) the files put there.
class PrivateTempFolder
{
public:
    // "<parent>vexa-<uid>/": made with mode 0700 when missing, used only when it is a real
    // folder (not a link) owned by this user, its mode narrowed to 0700. When the name is taken
    // by anything else, a fresh folder that mkdtemp makes in `parent` serves for the rest of
    // the process while it lasts (logged). "" when neither can be had. `parent` ends with "/".
    static std::string of(const std::string& parent);
};
