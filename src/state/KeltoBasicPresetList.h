#pragma once

#include "engine/graph/ObservableVector.h"

#include <json/json.h>
#include <juce_core/juce_core.h>

#include <string>

// One list file under "Presets": an ordered list of JSON objects, each with its position in
// "display_order", rewritten whole after each change. A rewrite that fails is reported and the
// list reloads its file, so memory never claims what the disk does not hold.
//
// Threads: not locked beyond the vector's own lock; the preset store serialises its callers.
class KeltoBasicPresetList
{
public:
    KeltoBasicPresetList();
    KeltoBasicPresetList(const KeltoBasicPresetList&) = delete;
    KeltoBasicPresetList& operator=(const KeltoBasicPresetList&) = delete;
    virtual ~KeltoBasicPresetList();

    virtual int add(Json::Value* item);
    virtual bool exchange(int a, int b);
    virtual bool moveto(int from, int to);
    virtual bool remove(int index);
    virtual bool loadFromFileSystem();
    virtual bool reloadFromFileSystem();
    virtual Json::Value serializedToJson();
    virtual juce::Time getListFileTimeStamp();
    virtual bool updateListToFileSystem();

    void setListFileName(std::string name) { listFileName = std::move(name); }
    void setJsonItemName(std::string name) { jsonItemName = std::move(name); }
    const std::string& getListFileName() const { return listFileName; }
    // The list file's absolute path.
    std::string listFilePath() const;

    int size() const { return items.count(); }
    bool validIndex(int i) const { return items.validIndex(i); }
    // Item i; a shared null value for an index outside the list.
    const Json::Value& at(int i) const;
    // A string member of item i; "" when the index or the member's type is wrong.
    std::string stringAt(int i, const char* name) const;
    bool boolAt(int i, const char* name) const;

protected:
    // The rewrite, and on failure the reload that puts memory back in step with the file.
    bool commit();
    // Sets "display_order" of every item from `from` on to its index.
    void renumberFrom(int from);
    void setMember(int i, const char* name, const Json::Value& value);
    void clearItems();
    // Places a loaded element by its "display_order"; one that cannot be placed goes last.
    void placeLoaded(const Json::Value& element);

    cv::audioprocessor::ObservableVector<Json::Value*> items;
    std::string listFileName;
    std::string jsonItemName;
    bool reloading = false;
};
