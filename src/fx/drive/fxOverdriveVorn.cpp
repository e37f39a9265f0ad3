/*
 * Supplies filter corners, taper, knob roles and defaults to TS9TemplateDrive.
 */
#include "fx/drive/fxOverdriveVorn.h"

fxOverdriveVorn::fxOverdriveVorn()
    : TS9TemplateDrive({250.0f, 1750.0f, 3, {Role::Drive, Role::Tone, Role::Mix}, {{0.6f}, {0.5f}, {0.6f}}})
{
    start();
}
