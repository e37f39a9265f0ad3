/*
 * Prepares the state on disk and in static members that the application model tests start from,
 * and binds a model to a real engine. SetUp rebuilds two folders under testRoot(), so a test may
 * overwrite or break resource files without touching the source tree. The helpers then write
 * files, parse JSON and search the captured log. EngineApp creates the engine first, initialises
 * the model and hands the engine's parts to the matching models.
 */
#include "AppModelFixture.h"

#include "LogCapture.h"
#include "ModelTestEnvironment.h"
#include "appmodel/BottomBarModel.h"
#include "appmodel/LevelControlModel.h"
#include "appmodel/NoiseGateModel.h"
#include "appmodel/ProjectModel.h"
#include "appmodel/RoomControlModel.h"
#include "custom/AmpModel.h"
#include "custom/BlockModel.h"
#include "custom/CustomFolderRegistration.h"
#include "custom/SigPathModel.h"
#include "custom/VexaAmpHelper.h"
#include "custom/VexaDistortionHelper.h"
#include "dsp/LibCommon.h"
#include "state/KeltoSigPathModel.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace vexa::test
{
void AppModelFixture::SetUp()
{
    fs::remove_all(docs());
    fs::create_directories(docs());
    // The copy below has no overwrite option, so a file left by an earlier test would make it
    // throw.
    fs::remove_all(resources());
    fs::copy(VEXA_SOURCE_RESOURCES, resources(), fs::copy_options::recursive);
    VexaAmpHelper::resetProductFolders();
    VexaDistortionHelper::resetProductFolders();
    CustomFolderRegistration::registerProductFolders();
    LibCommon::sampleRate = 48000.0f;
    BlockModel::setInitSampleRate(48000.0f);
    // Taken last, so that lines logged during the set-up cannot satisfy a later logged() call.
    LogCapture::instance().take();
}

void AppModelFixture::TearDown()
{
    VexaAmpHelper::resetProductFolders();
    VexaDistortionHelper::resetProductFolders();
}

std::string AppModelFixture::docs()
{
    return testRoot() + "/Documents";
}

std::string AppModelFixture::resources()
{
    return testRoot() + "/resources";
}

void AppModelFixture::putText(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // caller reads it.
    std::ofstream(path, std::ios::binary) << text;
}

Json::Value AppModelFixture::parsed(const std::string& text)
{
    Json::Value json;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // A parse failure fails the test but does not stop it; the caller still gets a value back.
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &json, &errors)) << errors;
    return json;
}

bool AppModelFixture::logged(const std::string& fragment)
{
    bool found = false;
    for (const std::string& line : LogCapture::instance().take())
        found = found || line.find(fragment) != std::string::npos;
    return found;
}

EngineApp::EngineApp() : engine(cv::vexa::IAudioProcessorManager::create(48000.0f))
{
    app.init();
    ProjectModel* project = app.project();
    project->amp()->sigPath()->setCore(engine->sigPath());
    project->keltoSigPath()->m_keltoSigPath = engine->keltoSigPath();
    BottomBarModel* bar = app.bottomBar();
    bar->inputLevel()->setCore(engine->input());
    bar->outputLevel()->setCore(engine->output());
    bar->noisegate()->setCore(engine->noiseGate());
    bar->roomControl()->setCore(engine->roomControl());
    bar->humReduction()->setCore(engine->humReduction());
}

EngineApp::~EngineApp()
{
    // This body runs before the members are destroyed, so the signal path drops its core while
    // engine and model both still exist.
    app.project()->amp()->sigPath()->setCore(nullptr);
}
} // namespace vexa::test
