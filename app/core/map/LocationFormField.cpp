/*
 * Shows a chosen point as a small still map above a button, and lets either of them open the
 * picker. The value lives in value_, and rebuild() brings the preview and the button's label and
 * icon into line with it. A pick runs as a coroutine that may outlast the field, so it checks that
 * the field still exists before touching it. The error state is separate: only validate() changes
 * it.
 */
#include "core/map/LocationFormField.h"

#include "app/l10n/AppLocalizations.h"
#include "core/map/PickLocationScreen.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextRoot.h"
#include "core/widgets/WidgetCatalogue.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

namespace locationFieldMetrics {
constexpr int previewHeight = 150;
constexpr double previewRadius = 14;
constexpr double previewZoom = 14;
constexpr int gap = 8;
constexpr int iconSize = 18;
constexpr double errorSize = 12;
constexpr QColor errorColour = brand::errorRed;
}  // namespace locationFieldMetrics

namespace {

// The preview's map clipped to rounded corners.
class LocationFieldPreviewFrame final : public QWidget {
public:
    explicit LocationFieldPreviewFrame(QWidget* parent) : QWidget(parent) {}

protected:
    // No layout manages the map inside, so each resize cuts the rounded mask anew and stretches
    // the direct children over the whole frame.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        QPainterPath path;
        const double r = locationFieldMetrics::previewRadius;
        path.addRoundedRect(QRectF(rect()), r, r);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) child->setGeometry(rect());
    }
};

QString locationFieldKey(LatLng point)
{
    // Seventeen significant digits tell any two different doubles apart, so two different points
    // never share a key.
    return QString::number(point.latitude, 'g', 17) + QLatin1Char(',') + QString::number(point.longitude, 'g', 17);
}

}  // namespace

// options_ is declared before value_, so it is already filled when value_ reads from it; the
// parameter has been moved from by then.
LocationFormField::LocationFormField(Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), value_(options_.initialValue)
{
    namespace m = locationFieldMetrics;
    setObjectName(QStringLiteral("LocationFormField"));
    if (!options_.openPicker) options_.openPicker = &PickLocationScreen::open;
    const auto strings = catalogueOrFallback(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m::gap);
    auto* label = new StyledText(strings->mapLocationLabel(), [](const AppTheme& t) { return fieldLabelStyle(t); });
    label->setObjectName(QStringLiteral("locationFieldLabel"));
    column->addWidget(label);
    previewSlot_ = new QWidget(this);
    auto* slotLayout = new QVBoxLayout(previewSlot_);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(previewSlot_);
    button_ = new ActionButton(QString(), [this] { pick(); },
                               [this](const AppTheme& t) {
                                   ButtonStyle style = t.outlinedButton;
                                   // The border is worked out from error_ at each call, so
                                   // validate() has only to flip the flag and ask for a repaint.
                                   style.side = error_ ? locationFieldMetrics::errorColour : t.colors.border;
                                   return style;
                               },
                               this);
    button_->setObjectName(QStringLiteral("locationFieldButton"));
    button_->setFullWidth(true);
    column->addWidget(button_);
    TextStyle errorStyle;
    errorStyle.size = m::errorSize;
    errorStyle.color = m::errorColour;
    errorText_ = new StyledText(strings->mapLocationRequired(), errorStyle, this);
    errorText_->setObjectName(QStringLiteral("locationFieldError"));
    errorText_->hide();
    column->addWidget(errorText_);
    // Comes last because it uses the preview slot and the button made above.
    rebuild();
}

QColor LocationFormField::buttonBorder() const
{
    return button_->style().side;
}

void LocationFormField::setValue(std::optional<LatLng> value)
{
    // Unlike a pick, this neither emits valueChanged nor calls onChanged, and an error on show
    // stays.
    value_ = value;
    rebuild();
}

bool LocationFormField::validate()
{
    // An optional field always passes; a required one fails only while it has no point.
    error_ = options_.required && !value_;
    errorText_->setVisible(error_);
    button_->update();
    return !error_;
}

void LocationFormField::rebuild()
{
    namespace m = locationFieldMetrics;
    const auto strings = catalogueOrFallback(this);
    const QString key = value_ ? locationFieldKey(*value_) : QString();
    // A new point builds a new map; the same point keeps the one shown.
    if (preview_ && (!value_ || preview_->objectName() != key)) {
        delete preview_;
        preview_ = nullptr;
    }
    if (value_ && !preview_) {
        auto* frame = new LocationFieldPreviewFrame(nullptr);
        frame->setFixedHeight(m::previewHeight);
        VrexMap::Options options;
        options.center = *value_;
        options.zoom = m::previewZoom;
        options.interactive = false;
        options.markers = {vrexPin(*value_)};
        auto* map = new VrexMap(std::move(options), frame);
        // Mouse events pass through the map, so a tap on it reaches the detector around it.
        map->setAttribute(Qt::WA_TransparentForMouseEvents);
        map->setFocusPolicy(Qt::NoFocus);
        auto* tap = new KeyTapDetector(frame, [this] { pick(); }, previewSlot_);
        // The object name records which point the map shows; the next rebuild compares it with the
        // new key.
        tap->setObjectName(key);
        tap->setAccessibleName(strings->mapChangeLocation());
        tap->setFocusPolicy(Qt::NoFocus);  // the button below is the keyboard's way to the picker
        previewSlot_->layout()->addWidget(tap);
        preview_ = tap;
    }
    // A hidden slot takes no room in the column, so without a point the button moves up under the
    // label.
    previewSlot_->setVisible(value_.has_value());
    button_->setLabel(value_ ? strings->mapChangeLocation() : strings->mapSetLocation());
    button_->setIcon(value_ ? glyphIcon(Glyph::editNote) : glyphIcon(Glyph::locationOn), m::iconSize);
}

void LocationFormField::pick()
{
    // The preview and the button both lead here; a second tap while a picker is open does nothing.
    if (picking_) return;
    picking_ = true;
    runUnawaited(pickInto());
}

QCoro::Task<> LocationFormField::pickInto()
{
    // A copy in the coroutine's frame, so the callable does not depend on the field's lifetime
    // during the wait.
    const OpenPicker open = options_.openPicker;
    std::optional<LatLng> point;
    try {
        // This handler must stand before the general one: once the owner is gone, picking_ may not
        // be written.
        point = co_await whileAlive(this, open(this, value_));
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        // After any other failure the flag is cleared, so the picker can be opened again, and the
        // error goes on to the caller.
        picking_ = false;
        throw;
    }
    picking_ = false;
    // No point means nothing was picked: the former value stays and no one is notified.
    if (!point) co_return;
    value_ = point;
    rebuild();
    // A listener of the signal may close the form.
    const QPointer<LocationFormField> self(this);
    // The value and the view are already up to date here, so a listener that reads the field sees
    // the new point.
    Q_EMIT valueChanged();
    if (self && options_.onChanged) options_.onChanged(*point);
}

}  // namespace vrex
