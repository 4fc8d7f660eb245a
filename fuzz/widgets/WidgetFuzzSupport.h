// Shared by the widget fuzz target and its seed generator.
#pragma once

#include "effects/EffectClasses.h"
#include "engine/EngineClasses.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/FoundationClasses.h"
#include "foundation/storage/XMLStorage.h"
#include "functions/FunctionClasses.h"
#include "level/LevelClasses.h"
#include "widgets/WidgetClasses.h"

// Every class a widget file can name (the level's widget kinds included), the XML modules, and no diagnostics lines: broken elements
// are reported, and the lines would only slow the run.
inline void StartWidgetFuzzing()
{
    RegisterFoundationClasses();
    RegisterEngineClasses();
    RegisterFunctionClasses();
    RegisterWidgetClasses();
    RegisterEffectClasses();
    RegisterLevelClasses();
    XMLStorage::Initialize();
    Diagnostics::SetSink([](TDiagLevel, std::string_view) {});
}
