/*
 * Sets up a signal path facade over fake services and gives tests short ways to fill it, look into
 * it and read back logs and files. Constructing a rig drains the shared pool, writes the layout
 * marker, creates the facade and then hands the model its sound settings, in that order. Blocks
 * are placed and found by section and position, and the lookups go from the model to the block and
 * on to the fake inside it, giving null when a cast fails. The log helpers share one capture, so
 * reading it in one place empties it for the next reader.
 */
#include "FacadeTestSupport.h"

#include "LogCapture.h"
#include "ModelTestEnvironment.h"
#include "engine/block/CFxs.h"
#include "engine/block/FxPool.h"
#include "engine/block/Splitter.h"
#include "engine/facade/DataLayoutCheck.h"
#include "model/ProductHelper.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vexa::test
{
namespace
{
// Position 0 makes rfind a pure prefix test: KELTO.EQ6 becomes EQ6, while a name holding KELTO.
// further along stays whole.
std::string shortName(cv::audioprocessor::AudioProcessor* item)
{
    if (item == nullptr)
        return "?";
    if (item->isMixer())
        return "M";
    std::string name = item->name();
    return name.rfind("KELTO.", 0) == 0 ? name.substr(6) : name;
}

// A null chain gives empty text, so a splitter item that is not a CFxs prints as nothing instead
// of failing.
std::string chainText(CFxs* chain)
{
    std::string text;
    for (int k = 0; chain != nullptr && k < chain->count(); ++k)
        text += (k > 0 ? " " : "") + shortName(chain->itemAt(k));
    return text;
}
} // namespace

FacadeRig::FacadeRig()
{
    // Idle blocks left in the process-wide pool by earlier tests are dropped, so every rig
    // starts with blocks made for it.
    for (int i = 0; i < 11; ++i)
        FxPool::sharedInstance().CheckAndClean();
    // Has to come before the facade is constructed, since the marker is meant for a facade that is
    // just starting.
    writeLayoutMarker();
    path = std::make_unique<KeltoSigPathImpl>();
    auto sp = settings(44100, 128);
    path->getSoundFlowModel()->systemParam = sp;
    path->getSoundFlowModel()->onSystemParamChanged(path->getSoundFlowModel()->systemParam);
}

FacadeRig::~FacadeRig() = default;

CFxMidiDeco* FacadeRig::add(int s, int r, const std::string& id)
{
    path->NewFx(s, r, id, "", "", false);
    return at(s, r);
}

CFxMidiDeco* FacadeRig::addAmp(int s, int r, const std::string& ampId)
{
    path->NewFx(s, r, "VexaAmp", ampId, "", false);
    return at(s, r);
}

CFxMidiDeco* FacadeRig::addPedal(int s, int r, const std::string& pedalId)
{
    path->NewFx(s, r, "VexaDistortion", "", pedalId, false);
    return at(s, r);
}

CFxMidiDeco* FacadeRig::at(int s, int r) const
{
    // The cast also turns an item of any other type into null, so callers test one result for both
    // cases.
    return dynamic_cast<CFxMidiDeco*>(
        model().GetSigpathOfSection(s) != nullptr ? model().GetSigpathOfSection(s)->itemAt(r) : nullptr);
}

FakeVexaAmp* FacadeRig::ampAt(int s, int r) const
{
    CFxMidiDeco* block = at(s, r);
    return block != nullptr ? dynamic_cast<FakeVexaAmp*>(block->getInner().get()) : nullptr;
}

FakeVexaDist* FacadeRig::pedalAt(int s, int r) const
{
    CFxMidiDeco* block = at(s, r);
    return block != nullptr ? dynamic_cast<FakeVexaDist*>(block->getInner().get()) : nullptr;
}

std::string FacadeRig::layout() const
{
    std::string text;
    CFxs* root = model().getRoot();
    for (int i = 0; i < root->count(); ++i)
    {
        cv::audioprocessor::AudioProcessor* item = root->itemAt(i);
        text += i > 0 ? " " : "";
        if (auto* splitter = dynamic_cast<Splitter*>(item))
            text += "S(" + chainText(dynamic_cast<CFxs*>(splitter->itemAt(0))) + "|" +
                    chainText(dynamic_cast<CFxs*>(splitter->itemAt(1))) + ")";
        else
            text += shortName(item);
    }
    return text;
}

void writeLayoutMarker()
{
    const std::filesystem::path folder = std::filesystem::path(ProductHelper::docPath()) / "Presets";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "version.id") << DataLayoutCheck::kLayoutId << "\n";
}

bool logged(const std::string& fragment)
{
    // Taking the lines empties the capture even when an early one matches, so a second call for
    // another fragment of the same action finds nothing.
    for (const std::string& line : LogCapture::instance().take())
        if (line.find(fragment) != std::string::npos)
            return true;
    return false;
}

void clearLog()
{
    LogCapture::instance().take();
}

std::string presetPath(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(testRoot()) / "presets";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

std::string readText(const std::string& path)
{
    // Binary mode keeps line endings as stored. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace vexa::test
