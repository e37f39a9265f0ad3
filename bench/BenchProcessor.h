#pragma once

#include "shell/CVAudioProcessor.h"

#include <memory>
#include <string>

// The processor's documents, resources and temporary files in a folder of its own, made once
// and removed at exit.
const std::string& benchScratch();

// A stereo processor over benchScratch() with its path emptied and the noise gate off.
std::unique_ptr<CVAudioProcessor> benchProcessor(double rate, int frames);
