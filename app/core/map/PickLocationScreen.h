#pragma once

// The full-page location picker: a map under a fixed pin, a place search floating above it, and
// at the bottom a hint and the confirm button (enabled from zoom 12 on). Confirming answers the
// point under the pin; closing answers nothing.
#include "core/map/PickLocationState.h"
#include "core/map/VrexMap.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLineEdit;

namespace vrex {

class ActionButton;
class StyledText;

class PickLocationScreen : public QWidget {
    Q_OBJECT
public:
    explicit PickLocationScreen(std::optional<LatLng> initial, PickLocationState::Search search = {},
                                QWidget* parent = nullptr);
    ~PickLocationScreen() override;

    // Pushes the picker on the nearest navigator as a full-screen page; the confirmed point, or
    // none when it was closed.
    static QCoro::Task<std::optional<LatLng>> open(QWidget* context, std::optional<LatLng> initial);
    // What open() builds the page with (tests answer searches without a geocoder); nullptr: the real.
    static void setSearchForTesting(PickLocationState::Search search);

    const PickLocationState& state() const { return state_; }
    VrexMap* map() const { return map_; }
    QLineEdit* searchInput() const { return input_; }
    ActionButton* confirmButton() const { return confirm_; }
    QString hintText() const;
    QString resultsMessage() const;
    bool resultsShown() const;
    // The hit rows in the results box.
    QList<QWidget*> hitRows() const;

    void runSearch();
    void goTo(LatLng point, double zoom = pickLocationRules::tapZoom);
    void confirm();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshResults();
    void refreshConfirm();
    void layoutOverlays();

    PickLocationState state_;
    MapController* controller_ = nullptr;
    VrexMap* map_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* pin_ = nullptr;
    QWidget* searchPanel_ = nullptr;
    QLineEdit* input_ = nullptr;
    QWidget* arrow_ = nullptr;
    QWidget* spinner_ = nullptr;
    QWidget* results_ = nullptr;
    StyledText* message_ = nullptr;
    QWidget* hitList_ = nullptr;
    QList<QPointer<QWidget>> hitRows_;
    QWidget* bottom_ = nullptr;
    StyledText* hint_ = nullptr;
    ActionButton* confirm_ = nullptr;
};

}  // namespace vrex
