/*
 * Holds the relative-angle choice of a dialog: a side (left, right or centre) and a whole number
 * of degrees, measured from a reference angle. The constructor splits a grid angle into side and
 * magnitude. step, keyPress and validate edit the text against one integer check built by check().
 * result turns side and text back into an absolute angle.
 */
#include "crv/editors/case_editor/rel_angle.h"

#include <cmath>

#include "crv/common/math_utils.h"
#include "crv/formats/numbers.h"

namespace crv::editors {

RelAngleLogic::RelAngleLogic(float locAngle, float gridAngle) : locAngle_(locAngle) {
    // The signed difference is wrapped into -180..180 so its sign picks the side. For example,
    // locAngle 275 and gridAngle 300 give +25, which is Left with text "25".
    float rel = crv::common::WrapAngle(gridAngle - locAngle, -180.0f, 180.0f);
    if (rel > 0) {
        orientation_ = Orientation::Left;
    } else if (rel < 0) {
        orientation_ = Orientation::Right;
        rel = -rel;
    } else {
        orientation_ = Orientation::Center;
    }
    // At least two columns as the dialog always showed them, but never cut:
    // a relative angle of 100 shows "100", not "10".
    text_ = crv::formats::FormatField(rel, rel >= 99.5f ? 3 : 2, 0);
}

void RelAngleLogic::selectOrientation(Orientation o, bool shown) {
    orientation_ = o;
    // Changing the side while the control is shown restarts the count at 0.
    if (shown) text_ = crv::formats::FormatField(0, 2, 0);
}

void RelAngleLogic::step(int delta) {
    double v = std::round(crv::formats::Val(text_));
    // A value already outside the limits is snapped to the nearer limit. A step that would leave
    // the limits is dropped, and the value stays as it is.
    if (v < kMinimum || v > kMaximum) v = v < kMinimum ? kMinimum : kMaximum;
    else if (v + delta >= kMinimum && v + delta <= kMaximum) v += delta;
    text_ = crv::formats::FormatField(v, 2, 0);
}

crv::common::FieldCheck RelAngleLogic::check() {
    crv::common::FieldCheck c;
    c.control = this;
    c.min = kMinimum;
    c.max = kMaximum;
    c.kind = crv::common::kFieldInteger;
    c.width = 3;
    c.decimals = 0;
    return c;
}

crv::common::KeyVerdict RelAngleLogic::keyPress(std::int16_t& key) {
    auto c = check();
    return crv::common::FilterKeyPress(c, key);
}

bool RelAngleLogic::validate(crv::common::MessagePresenter& presenter) {
    // Centre never reads the text, so whatever it holds is accepted.
    if (orientation_ == Orientation::Center) return true;
    auto c = check();
    return crv::common::ValidateField(c, presenter);
}

float RelAngleLogic::result() const {
    if (orientation_ == Orientation::Center) return locAngle_;
    const float rel = static_cast<float>(std::round(crv::formats::Val(text_)));
    // Left adds the magnitude and Right subtracts it. With locAngle 275 and Right 25 the result is
    // 250, and WrapAngle brings any sum into 0..360.
    const float angle = orientation_ == Orientation::Left ? locAngle_ + rel : locAngle_ - rel;
    return crv::common::WrapAngle(angle, 0.0f, 360.0f);
}

}  // namespace crv::editors
