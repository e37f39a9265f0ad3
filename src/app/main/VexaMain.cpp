/*
 * Hands JUCE the factory that builds the application object, then runs JUCE's main and returns its
 * exit code.
 */
#include "app/VexaPluginStandalone.h"

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new VexaPluginStandalone();
}

int main(int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
