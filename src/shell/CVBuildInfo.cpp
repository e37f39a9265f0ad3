/*
 * Joins the bundle's version, the compiled-in revision and the compile time into one text; the
 * time is when this source was compiled.
 */
#include "shell/CVBuildInfo.h"

#include "VexaGitRevision.h"
#include "model/PlatformPaths.h"

std::string CVBuildInfo::BuildInfo()
{
    return "\nVexa Plugin version " + pluginVersion() + "commit: " + sourceRevision() + "\nBuilt at " +
           __TIME__ + " " + __DATE__ + "\t";
}

std::string CVBuildInfo::pluginVersion()
{
    return getBundleVersion();
}

std::string CVBuildInfo::sourceRevision()
{
    return VEXA_GIT_REVISION;
}
