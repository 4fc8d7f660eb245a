// Shared by the fuzz targets of the title's data (scenes, story): the start-up they need and the
// reading of the input as a document.
#pragma once

#include "engine/EngineClasses.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/FoundationClasses.h"
#include "foundation/storage/XMLStorage.h"
#include "functions/FunctionClasses.h"
#include "widgets/WidgetClasses.h"

#include <string>

// Registers the classes the title's data makes (object definitions hold widget templates) and
// silences the reports: damaged documents are reported, and the lines would only slow the run.
inline void StartTitleFuzzing()
{
    static const bool started = [] {
        RegisterFoundationClasses();
        RegisterEngineClasses();
        RegisterFunctionClasses();
        RegisterWidgetClasses();
        XMLStorage::Initialize();
        Diagnostics::SetSink([](TDiagLevel, std::string_view) {});
        return true;
    }();
    (void)started;
}

// The root of the text as an application-folder document; nothing when it does not parse.
inline IHierStoragePtr ParseTitleDocument(const std::string& text)
{
    try {
        return XMLStorage::CreateStorageFromUTF8(text);
    } catch (...) {
        return nullptr;
    }
}
