// Shared by the widget fuzz targets and the seed generator.
#pragma once

#include "effects/EffectClasses.h"
#include "engine/EngineClasses.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/FoundationClasses.h"
#include "foundation/storage/XMLStorage.h"
#include "functions/FunctionClasses.h"
#include "level/LevelClasses.h"
#include "tests/widgetsupport/RecordingEngine.h"
#include "widgets/WidgetClasses.h"
#include "widgets/core/WidgetHost.h"

#include <memory>
#include <string>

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

// The recording engine of a run, with the demo's resources and a screen of that size.
inline std::shared_ptr<TRecordingEngine> MakeFuzzEngine(std::int32_t width, std::int32_t height,
                                                        const std::string& resources, const std::string& folder)
{
    auto engine = std::make_shared<TRecordingEngine>();
    engine->SetParam("ScreenWidth", TVariant(width));
    engine->SetParam("ScreenHeight", TVariant(height));
    engine->LoadResourceList(resources, folder);
    return engine;
}

// The one host of a run over the engine.
inline std::shared_ptr<TWidgetHost> MakeFuzzHost(const std::shared_ptr<TRecordingEngine>& engine, std::int32_t width,
                                                 std::int32_t height)
{
    auto host = TAbstractObject::Create<TWidgetHost>();
    host->SetName("fuzz");
    host->SetEngine(engine);
    host->SetScreenSize(width, height);
    return host;
}

// What one input left behind: the tree and the engine's records.
inline void ClearFuzzRun(TWidgetHost& host, TRecordingEngine& engine)
{
    host.Clear();
    engine.DirtyRects.clear();
    engine.PlayedSounds.clear();
    engine.StoppedSounds.clear();
    engine.OpenedUrls.clear();
    engine.RunFiles.clear();
}
