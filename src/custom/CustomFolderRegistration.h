#pragma once

// The product folders of custom amplifiers and pedals, registered once at start-up before the
// engine is made (it lists the models while it is built).
class CustomFolderRegistration
{
public:
    CustomFolderRegistration() = delete;

    // In this order: the factory amplifiers of the resources; "VEXA_FX" (also the amplifiers'
    // save folder); "Vexa" (then the save folder) when {documents}/Vexa exists; the factory
    // pedals of the resources; "VEXA_Pedal" (the pedals' save folder) when
    // {documents}/VEXA_Pedal exists. Only appends. What unfinished saves left in the documents
    // folders is removed first.
    static void registerProductFolders();
};
