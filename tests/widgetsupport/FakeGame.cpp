/*
 * Turns the Show and Hide requests of a widget tree into log entries a test can compare as text.
 * The cursor belongs to the engine, so without SetEngine it reads as a default point and moves are
 * dropped.
 */
#include "tests/widgetsupport/FakeGame.h"

#include "engine/IEngine.h"
#include "foundation/core/Variant.h"

bool TFakeGame::Show(const std::string& name, const IParamCollectionPtr& params)
{
    Calls.push_back(TCall{"Show", name, ParamsText(params)});
    return true;
}

bool TFakeGame::Hide(const IGameScreenSlavePtr& screen, const IParamCollectionPtr& params)
{
    // A screen that is no TScreenHost is still logged but not told to hide; a null one is logged
    // with an empty name and gives false.
    if (auto host = std::dynamic_pointer_cast<TScreenHost>(screen))
        host->Hide();
    Calls.push_back(TCall{"Hide", screen ? screen->GetName() : std::string(), ParamsText(params)});
    return screen != nullptr;
}

TPoint TFakeGame::GetCursorPos()
{
    return m_engine ? m_engine->GetCursorPos() : TPoint{};
}

void TFakeGame::SetCursorPos(TPoint point)
{
    if (m_engine)
        m_engine->SetCursorPos(point);
}

std::string TFakeGame::ParamsText(const IParamCollectionPtr& params)
{
    std::string text;
    if (!params)
        return text;
    for (int i = 0; i < params->GetCount(); ++i) {
        IParamPtr param = params->GetItems(TVariant(i));
        if (!param)
            continue;
        // Skipped null items leave no stray separator, since one is added only after a written
        // pair.
        if (!text.empty())
            text += '\\';
        text += param->GetName() + "=" + VarToStr(param->GetValue());
    }
    return text;
}

void TScreenHost::GameScreenBounds(TRect& rect)
{
    rect = TRect{};
    if (GetRoot())
        GetRoot()->GetBoundRect(rect);
}

bool TScreenHost::GetVisible()
{
    // A host without a root counts as visible.
    return !GetRoot() || GetRoot()->GetVisible();
}
