#include "fx/drive/fxDistortionDrask.h"

fxDistortionDrask::fxDistortionDrask()
    : TS9TemplateDrive({720.0f, 1723.0f, 3, {Role::Level, Role::Tone, Role::Drive}})
{
    start({{2, 0.6f}, {1, 0.5f}, {0, 0.5f}});
}
