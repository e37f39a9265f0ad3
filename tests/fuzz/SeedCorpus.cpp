// vexa_fuzz_seeds <folder>: writes the seed corpora of the fuzz targets into <folder>/<target>/
// with the system's own writers (presets, global settings, payloads, enciphered files, WAV
// files, impulse data). The committed corpora under tests/fuzz/corpus are its output.
#include "ChainTestSupport.h"
#include "FacadeTestSupport.h"
#include "FuzzEnvironment.h"

#include "custom/BlockModel.h"
#include "custom/DistPanelModel.h"
#include "custom/PanelModel.h"
#include "engine/preset/CustomModelPayload.h"
#include "fxrun/FxRunner.h"
#include "model/CVValue.h"
#include "model/_drm_file.h"
#include "platform/webview/UrlText.h"
#include "render/WavFile.h"

#include <json/json.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

using namespace vexa::test;

namespace
{
// Set once by main() before the first seed is written; seed() builds its paths below it.
std::filesystem::path out;

// Creates the target's folder if needed and replaces a seed of the same name, so a repeated run
// overwrites its own files and leaves others in place.
void seed(const std::string& target, const std::string& name, const std::string& bytes)
{
    vexa::fuzz::writeFile((out / target / name).string(), bytes);
}

// The first byte of an input picks the fuzz target's entry point or variant.
std::string picked(uint8_t entry, const std::string& text)
{
    // The count-and-character constructor keeps a zero byte: picked(0, "{}") is three bytes long,
    // starting with 0x00.
    return std::string(1, static_cast<char>(entry)) + text;
}

// Gives a fake amp metadata and one model value, so that the presets and payloads made from it
// have content. It is set as the rig's onAmp hook before the amp is added.
void describeAmp(FakeVexaAmp& amp)
{
    amp.metaOnDisk["id"] = "AMP-1";
    amp.metaOnDisk["displayName"] = "Amp One";
    amp.modelData.set("gain", __CVValue__(0.7f));
}

// The preset writer works on files, so the text takes a detour through the temporary folder. A
// failed save aborts the run instead of leaving a bad seed.
std::string saved(FacadeRig& rig, const std::string& name)
{
    const std::string file = presetPath(name);
    if (!rig.path->SerializeToXmlPresetFile(file, name, "1.2"))
        std::abort();
    return readText(file);
}

// Each block has a rig of its own, destroyed before the next is built, so no blocks or settings
// carry over from one preset to the next.
void presets()
{
    {
        FacadeRig rig;
        rig.add(0, 0, "KELTO.TS9");
        rig.add(0, 1, kAmp)->setParameter(0, 0.3f);
        rig.add(0, 2, "KELTO.Volume")->setParameter(0, 0.5f);
        seed("preset", "chain.Preset", saved(rig, "chain"));
    }
    {
        FacadeRig rig;
        rig.custom.onAmp = describeAmp;
        rig.add(0, 0, "KELTO.Volume");
        rig.add(0, 1, kAmp);
        // Switched before NewFx() places a block on path 1.
        rig.path->ToggleDualPath();
        rig.addAmp(0, 3);
        rig.path->NewFx(1, 1, "KELTO.StereoPanner", "", "", false);
        rig.at(1, 1)->Deactivate();
        rig.path->setupMidi(1, 0, 32, 64);
        rig.path->setupMidi(0, 1, 2, 30);
        rig.path->checkAndSetAutomation(5, 1, 0, 2);
        int slot = -1;
        rig.path->SetMixerParams(3, 0.4f, slot);
        rig.path->SetSelected(2, 0);
        seed("preset", "dual-path-midi-custom-amp.Preset", saved(rig, "dual"));
    }
    {
        FacadeRig rig;
        rig.addPedal(0, 0);
        rig.add(0, 1, kAmp);
        seed("preset", "custom-pedal.Preset", saved(rig, "pedal"));
    }
}

// The leading bytes 0, 2 and 3 follow the order of the json target's Entry; gearConfigs() writes
// the seed for 1. The amp at (0, 0) and the pedal at (0, 1) sit where that target has its own.
void json()
{
    FacadeRig rig;
    rig.custom.onAmp = describeAmp;
    rig.addAmp(0, 0);
    rig.addPedal(0, 1);
    seed("json", "global-settings.json", picked(0, rig.path->getAllGloableSettings().toStyledString()));
    seed("json", "amp-payload.json",
         picked(2, CustomModelPayload::write(rig.at(0, 0), *rig.ampAt(0, 0), CustomModelPayload::Kind::Amp)));
    seed("json", "pedal-payload.json",
         picked(3, CustomModelPayload::write(rig.at(0, 1), *rig.pedalAt(0, 1),
                                             CustomModelPayload::Kind::Pedal)));
}

std::string gearConfig()
{
    Json::Value config(Json::objectValue);
    config["KELTO.EQ6"]["Category"] = "Amp";
    config["KELTO.EQ6"]["StoreCategory"] = "Amp";
    config["KELTO.TS9"]["Category"] = "Drive";
    config["KELTO.Volume"]["Category"] = "Utility";
    return config.toStyledString();
}

void gearConfigs()
{
    seed("json", "gear-config.json", picked(1, gearConfig()));
    seed("gearconfig", "plain.cfg", picked(0, gearConfig()));
    // Plain text behind a 1: the target enciphers it itself when the low bit is set, so mutations
    // act on the readable JSON.
    seed("gearconfig", "enciphered.cfg", picked(1, gearConfig()));
    // With a 0 in front the target takes the bytes as they are, so these seeds keep their own
    // magic.
    seed("drmfile", "enciphered.bin", picked(0, enciphered(gearConfig())));
    seed("drmfile", "enciphered-short.bin", picked(0, enciphered("{}")));
    // With a 1 the target inserts the magic, so it is cut off here; otherwise it would be there
    // twice.
    seed("drmfile", "after-magic.bin", picked(1, enciphered("[1, 2]").substr(_drm_file::magicLength)));
}

// An exponential decay with alternating sign, the odd samples at half height. At rate 0.2 it
// starts 1.0, -0.41, 0.67.
std::vector<float> decaying(int length, float rate)
{
    std::vector<float> samples(static_cast<size_t>(length));
    for (int k = 0; k < length; ++k)
        samples[static_cast<size_t>(k)] =
            std::exp(-rate * static_cast<float>(k)) * (k % 2 == 0 ? 1.0f : -0.5f);
    return samples;
}

// No leading byte here: the wavfile target parses its whole input as the file.
void wavFiles()
{
    vexa::render::WavFile mono;
    mono.sampleRate = 48000;
    mono.channels = {decaying(16, 0.2f)};
    const std::vector<uint8_t> monoBytes = mono.encodeFloat();
    seed("wavfile", "mono-float.wav", std::string(monoBytes.begin(), monoBytes.end()));
    vexa::render::WavFile stereo;
    stereo.sampleRate = 44100;
    stereo.channels = {decaying(8, 0.1f), decaying(8, 0.5f)};
    const std::vector<uint8_t> stereoBytes = stereo.encodeFloat();
    seed("wavfile", "stereo-float.wav", std::string(stereoBytes.begin(), stereoBytes.end()));
}

// What the loader gives back of the data it was handed, behind the target's two leading bytes.
void impulses()
{
    vexa::fxrun::FxRunner runner("vexa.IRLoader", 44100.0f);
    DSPLib::MultiChannelFx& fx = runner.fx();
    const struct
    {
        const char* name;
        // The target reads the data id from the low two bits and the parameter index from the bits
        // above. 7 << 2 is 28: id 0, index 7 (modulo the parameter count), and the value 128
        // becomes 128 / 255, about 0.5.
        uint8_t parameterByte, value;
        std::vector<float> samples;
    } cases[] = {{"unit.ir", 0, 255, {1.0f, 0.0f, 0.0f, 0.0f}},
                 {"decaying.ir", 7 << 2, 128, decaying(64, 0.05f)}};
    for (const auto& c : cases)
    {
        std::vector<float> samples = c.samples;
        fx.setBinaryData(0, samples.data(), static_cast<int>(samples.size() * sizeof(float)));
        // Sized by what the loader reports, in bytes, not by what was handed in.
        std::string bytes(static_cast<size_t>(fx.getBinaryDataSize(0)), '\0');
        fx.getBinaryData(0, bytes.data(), static_cast<int>(bytes.size()));
        seed("irloader", c.name,
             std::string{static_cast<char>(c.parameterByte), static_cast<char>(c.value)} + bytes);
    }
}

// Reads the text into an initialised panel and returns what the panel writes, so the seed has the
// writer's form, not that of the literal passed in.
template <class Panel> std::string panelJson(const std::string& text)
{
    Panel panel;
    panel.init();
    panel.deserializeJson(parseJson(text));
    return panel.serializeToJson().toStyledString();
}

// Chains and panels as the custom models write them.
void customModels()
{
    // Declared before the rig, so it is there when the chains are built and outlives the rig.
    FixtureCores stages;
    ChainRig rig;
    rig.model.deserializeJson(chainOf({"vexa.preamp", "vexa.eq2", "vexa.IRLoader", "vexa.toneMatching"}));
    std::vector<float> impulse = decaying(16, 0.2f);
    // 64 is the size in bytes of the 16 floats above; the two must change together. The block is
    // used without a null check, so the chain must contain this identifier.
    rig.model.block("vexa.IRLoader")->setBinaryDataOfIndex(0, impulse.data(), 64, 0);
    seed("custommodel", "amp-chain.json", picked(0, rig.model.serializeToJson().toStyledString()));
    // The same model takes the second chain; the first has already been written out.
    rig.model.deserializeJson(chainOf({"vexa.predistortion", "vexa.vdeq1", "vexa.filter1", "vexa.power"}));
    seed("custommodel", "pedal-chain.json", picked(0, rig.model.serializeToJson().toStyledString()));
    // The leading 1 and 2 select AmpPanel and PedalPanel in the custommodel target; both chains
    // above carry 0. The knob here names one block in "indexID", the pedal item below a list of
    // two.
    seed("custommodel", "amp-panel.json",
         picked(1, panelJson<PanelModel>(R"({"brand": "script", "elements": {"items": [
             {"type": "knob", "paramID": "0", "indexID": "vexa.preamp", "res": "r", "position": "1"}]}})")));
    seed("custommodel", "pedal-panel.json",
         picked(2, panelJson<DistPanelModel>(R"({"showsKnobs": 1, "elements": {"items": [
             {"paramID": "1", "indexID": ["vexa.predistortion", "vexa.postdistortion"]}]}})")));
}

// Request targets as the web view's pages make them (without the leading "/").
void pageTargets()
{
    seed("pagetarget", "page.txt", "HTML/index.html?vexa-token=0123456789abcdef0123456789abcdef");
    // Only the path is encoded; the query and fragment are appended afterwards so that "?" and "#"
    // stay delimiters.
    seed("pagetarget", "escaped.txt", vexa::UrlText::encodePath("HTML/a b/x.js") + "?v=2#top");
    seed("pagetarget", "dot-dot.txt", "HTML/%2e%2e/secret.txt");
    seed("pagetarget", "link.txt", "HTML/./link.txt");
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    // Made absolute once, so later writes do not depend on the working directory.
    out = std::filesystem::absolute(argv[1]);
    // Must come before the generators: their rigs and preset files need the temporary folders and
    // the registered effect families. The generators share no rig, so their order is free.
    vexa::fuzz::setUp();
    presets();
    json();
    gearConfigs();
    wavFiles();
    impulses();
    customModels();
    pageTargets();
    return 0;
}
