// A test box whose "zoom" ("zoomx", "zoomy") scales its size exactly, so the level layouts'
// arithmetic shows in whole numbers (the engine's zoom widget adds a pixel for its sub-pixel
// placement).
#pragma once

#include <cmath>
#include <string>

#include "foundation/core/Rounding.h"
#include "foundation/core/Variant.h"
#include "tests/widgetsupport/WidgetHarness.h"

class TExactZoomBox : public TTestBoxWidget {
public:
    std::int32_t GetWidth() override { return RoundHalfEven32(TTestBoxWidget::GetWidth() * std::fabs(m_zoomX)); }
    std::int32_t GetHeight() override { return RoundHalfEven32(TTestBoxWidget::GetHeight() * std::fabs(m_zoomY)); }
    TVariant GetPropertyValue(const std::string& name) override
    {
        if (name == "zoom" || name == "zoomx")
            return TVariant(m_zoomX);
        if (name == "zoomy")
            return TVariant(m_zoomY);
        return TTestBoxWidget::GetPropertyValue(name);
    }
    void SetPropertyValue(const std::string& name, const TVariant& value) override
    {
        if (name == "zoom")
            m_zoomX = m_zoomY = VarToFloat(value);
        else if (name == "zoomx")
            m_zoomX = VarToFloat(value);
        else if (name == "zoomy")
            m_zoomY = VarToFloat(value);
        else
            TTestBoxWidget::SetPropertyValue(name, value);
    }

private:
    double m_zoomX = 1.0;
    double m_zoomY = 1.0;
};
