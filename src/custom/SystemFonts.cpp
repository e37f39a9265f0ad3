/*
 * Settles a family name in up to three steps: the name as given, fontconfig's best match for it,
 * then the default sans-serif. The first two must both appear in JUCE's own list of typefaces, so
 * a family that fontconfig knows but JUCE does not list is passed over.
 */
#include "custom/SystemFonts.h"

#include <fontconfig/fontconfig.h>
#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace
{
bool isInstalled(const juce::String& family)
{
    // The comparison is exact and case-sensitive, so "arial" is not found where "Arial" is listed.
    return family.isNotEmpty() && juce::Font::findAllTypefaceNames().contains(family);
}

// The program's own fontconfig configuration, made on first use and released at exit: the
// library's implicit default one is never released.
class FontConfig
{
public:
    FontConfig(const FontConfig&) = delete;
    FontConfig& operator=(const FontConfig&) = delete;

    static FcConfig* get()
    {
        // Built once, on the first call. A failed load is kept as null for the rest of the run, so
        // callers have to test the result.
        static const FontConfig instance;
        return instance.config;
    }

private:
    FontConfig() : config(FcInitLoadConfigAndFonts()) {}
    ~FontConfig()
    {
        if (config != nullptr)
            FcConfigDestroy(config);
    }

    FcConfig* config;
};

struct PatternDeleter
{
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// The family of fontconfig's best match for `family`, with its aliases applied; "" when none.
juce::String substitutedFamily(const std::string& family)
{
    FcConfig* config = FontConfig::get();
    Pattern pattern(FcPatternCreate());
    if (config == nullptr || pattern == nullptr ||
        !FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str())))
        return {};
    // FcFontMatch needs both substitutions made first: this one applies the configuration's rules
    // such as aliases, the next fills in what the pattern leaves open.
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(config, pattern.get(), &result));
    FcChar8* matched = nullptr;
    if (match == nullptr || FcPatternGetString(match.get(), FC_FAMILY, 0, &matched) != FcResultMatch)
        return {};
    // `matched` points into the match pattern, so the text is copied before that pattern is
    // destroyed on return.
    return juce::String::fromUTF8(reinterpret_cast<const char*>(matched));
}
} // namespace

std::string SystemFonts::installedFamily(const std::string& family)
{
    const juce::String name = juce::String::fromUTF8(family.c_str());
    if (isInstalled(name))
        return family;
    const juce::String substitute = substitutedFamily(family);
    if (isInstalled(substitute))
        return substitute.toStdString();
    return juce::Font::getDefaultSansSerifFontName().toStdString();
}
