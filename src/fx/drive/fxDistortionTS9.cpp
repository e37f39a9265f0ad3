/*
 * Configures TS9TemplateDrive with four knobs, the last one stored without shaping the sound.
 */
#include "fx/drive/fxDistortionTS9.h"

fxDistortionTS9::fxDistortionTS9()
    : TS9TemplateDrive({720.0f,
                        723.0f,
                        4,
                        {Role::Drive, Role::Tone, Role::Mix, Role::Stored},
                        {{0.6f}, {0.5f}, {0.5f}, {1.0f}}})
{
    start();
}
