#pragma once

// The location field of the wall forms: the label, a small map of the chosen point (when there is
// one), and a button that opens the location picker. A required field without a point fails its
// validation and shows why in red under the button.
#include "core/map/VrexMap.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace vrex {

class ActionButton;
class KeyTapDetector;
class StyledText;

class LocationFormField : public QWidget {
    Q_OBJECT
public:
    using OpenPicker = std::function<QCoro::Task<std::optional<LatLng>>(QWidget* context, std::optional<LatLng> initial)>;

    struct Options {
        std::function<void(LatLng)> onChanged;  // after each successful pick
        bool required = false;
        std::optional<LatLng> initialValue;
        OpenPicker openPicker;  // PickLocationScreen::open unless given
    };

    explicit LocationFormField(Options options, QWidget* parent = nullptr);

    std::optional<LatLng> value() const { return value_; }
    // Shows the point as the field's value, as a pick would (a form given back its input).
    void setValue(std::optional<LatLng> value);
    bool required() const { return options_.required; }
    // Checks the field and shows or clears its error; answers whether it is valid.
    bool validate();
    bool hasError() const { return error_; }

    // Opens the picker; a returned point becomes the value (an error already shown stays until the
    // next validation).
    void pick();

    ActionButton* button() const { return button_; }
    QWidget* preview() const { return preview_; }
    StyledText* errorText() const { return errorText_; }
    QColor buttonBorder() const;

Q_SIGNALS:
    // The value changed through a pick (the form's own copy follows it).
    void valueChanged();

private:
    QCoro::Task<> pickInto();
    void rebuild();

    Options options_;
    std::optional<LatLng> value_;
    bool error_ = false;
    bool picking_ = false;
    QWidget* previewSlot_ = nullptr;
    QWidget* preview_ = nullptr;
    ActionButton* button_ = nullptr;
    StyledText* errorText_ = nullptr;
};

}  // namespace vrex
