// TFlyWidget ("fly_widget"): a move widget whose flight eases in along a sine curve: at the share
// k of its time to live it has covered k × sin(k × π / 2) of its way; it dies past its time.
#pragma once

#include <cstdint>

#include "widgets/motion/MoveWidget.h"

class TFlyWidget : public TMoveWidget {
public:
    void Update(std::int32_t dt) override;
};
