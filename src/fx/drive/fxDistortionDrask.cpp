/*
 * Configures TS9TemplateDrive with this pedal's filter corners, knob roles and defaults.
 */
#include "fx/drive/fxDistortionDrask.h"

fxDistortionDrask::fxDistortionDrask()
    : TS9TemplateDrive({720.0f, 1723.0f, 3, {Role::Level, Role::Tone, Role::Drive}, {{0.5f}, {0.5f}, {0.6f}}})
{
    start({2, 1, 0});
}
