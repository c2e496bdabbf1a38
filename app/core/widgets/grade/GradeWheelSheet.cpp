/*
 * Builds the sheet and connects its two wheels through link_. A wheel reports a user's start and
 * each newly selected item to link_, and the answer turns the other wheel; that wheel reports back
 * the same way, but link_ gives no answer for it, so the exchange ends there. Confirming reads the
 * result from link_ and hands it to the navigator, which completes the task of
 * showGradeWheelSheet.
 */
#include "core/widgets/grade/GradeWheelSheet.h"

#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/grade/GradeTableSheet.h"
#include "core/widgets/grade/GradeWheel.h"
#include "platform/router/Modals.h"
#include "platform/scopes/Haptics.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace vrex {

// link_ is built from request_, not from the parameter, which has been moved from by then. This
// needs request_ to stay declared before link_ in the class.
GradeWheelSheet::GradeWheelSheet(GradeWheelRequest request, QWidget* parent)
    : QWidget(parent), request_(std::move(request)), link_(request_.initialGrade, request_.allowUnknown)
{
    using namespace gradeWheelSheetMetrics;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(paddingH, paddingTop, paddingH, paddingBottom);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    title_ = new StyledText(request_.title, [](const AppTheme& t) {
        return t.text.titleMedium.withSize(titleSize).withWeight(700);
    });
    // The stretch of 1 gives the title all spare width and keeps the information button at the
    // right end.
    top->addWidget(title_, 1);
    info_ = new InfoDotButton([] { runUnawaited(showGradeTableSheet()); });
    top->addWidget(info_, 0, Qt::AlignVCenter);
    column->addLayout(top);

    column->addSpacing(4);
    hint_ = new StyledText(request_.hint, [](const AppTheme& t) {
        return TextStyle{.size = hintSize, .weight = 400, .lineHeight = 1.35, .color = t.colors.textSecondary};
    });
    column->addWidget(hint_);
    column->addSpacing(14);

    auto* wheels = new QHBoxLayout;
    wheels->setSpacing(wheelGap);
    const auto headed = [](const QString& heading, GradeWheel* wheel) {
        auto* box = new QVBoxLayout;
        box->setSpacing(headingGap);
        auto* text = new StyledText(heading, [](const AppTheme& t) {
            return TextStyle{.size = headingSize, .weight = 700, .color = t.colors.textSecondary};
        });
        text->setAlignment(Qt::AlignHCenter);
        box->addWidget(text);
        box->addWidget(wheel);
        wheel->setAccessibleHeading(heading);
        return box;
    };
    // Each wheel starts on the index link_ holds for it, so the two agree before the user touches
    // either.
    fontWheel_ = makeWheel(GradeWheelLink::Wheel::font);
    vWheel_ = makeWheel(GradeWheelLink::Wheel::v);
    wheels->addLayout(headed(QStringLiteral("Font"), fontWheel_), 1);
    wheels->addLayout(headed(QStringLiteral("V"), vWheel_), 1);
    // The nested layouts belong to no widget until this call; it makes the headings and wheels
    // children of the sheet, which then owns them.
    column->addLayout(wheels);
    column->addSpacing(16);

    confirm_ = new ActionButton(request_.confirmLabel, [this] { confirm(); }, [](const AppTheme& t) {
        ButtonStyle style = t.filledButton;
        style.minHeight = buttonHeight;
        style.radius = 14;
        return style;
    });
    confirm_->setFullWidth(true);
    confirm_->setObjectName(QStringLiteral("gradeWheelConfirm"));
    column->addWidget(confirm_);

    // The navigator focuses the sheet as it opens: the keyboard starts on the wheel of the scale the
    // grade is given in (click focus only, so Tab does not stop on the sheet itself).
    setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(link_.inV() ? vWheel_ : fontWheel_);
    // Must come after the layouts are joined, since setTabOrder needs both widgets in the same
    // window. Each call starts with the widget the one before ended on, which makes one chain:
    // information, Font, V, confirm.
    setTabOrder(info_, fontWheel_);
    setTabOrder(fontWheel_, vWheel_);
    setTabOrder(vWheel_, confirm_);
}

// Creates one wheel and its handlers. They look up the other wheel through the members when they
// run, not when they are made, because the V wheel does not exist yet while the Font wheel is
// being built.
GradeWheel* GradeWheelSheet::makeWheel(GradeWheelLink::Wheel which)
{
    auto* wheel = new GradeWheel(link_.items(which), link_.index(which));
    wheel->setOnUserStart([this, which] { link_.userStarted(which); });
    wheel->setOnSelected([this, which](int index) {
        // Runs before the answer of link_ is checked, so a following wheel clicks for its items
        // too.
        scopes::Haptics::selectionClick();
        const auto follow = link_.selected(which, index);
        if (!follow) return;
        GradeWheel* other = follow->wheel == GradeWheelLink::Wheel::font ? fontWheel_ : vWheel_;
        if (other && other->isVisible()) {
            other->animateTo(follow->index, gradeWheelSheetMetrics::followDuration, motion::curves::easeOut);
        } else if (other) {
            // A wheel that is not visible goes straight to its item, as there is no turn to show.
            other->jumpTo(follow->index);
        }
    });
    return wheel;
}

void GradeWheelSheet::confirm()
{
    // A wheel still turning would leave a value on the way: finish the turns first.
    fontWheel_->settle();
    // If this wheel leads and settling changes its item, the Font wheel may be sent on a new turn.
    // The result is still right, because link_ stores the follower's value at once and the result
    // is read from there, not from the wheels.
    vWheel_->settle();
    // Without a navigator above the sheet nothing is closed and the grade goes nowhere.
    if (auto* navigator = router::Navigator::maybeOf(this)) navigator->pop(link_.result());
}

void GradeWheelSheet::keyPressEvent(QKeyEvent* event)
{
    // Repeats of a held key are passed on, so an Enter still held down from opening the sheet does
    // not confirm it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        event->accept();
        confirm();
        return;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<std::optional<QString>> showGradeWheelSheet(QString title, QString hint, QString confirmLabel,
                                                        QString initialGrade, bool allowUnknown)
{
    GradeWheelRequest request{std::move(title), std::move(hint), std::move(confirmLabel), std::move(initialGrade),
                              allowUnknown};
    // The lambda holds its own copy of the request, so it does not depend on this function's
    // locals.
    router::ModalBuilder builder = [request] { return new GradeWheelSheet(request); };
    router::SheetOptions options;
    // Sized to its content, which may be taller than the default share of the window.
    options.scrollControlled = true;
    options.showDragHandle = true;
    auto shown = router::showBottomSheet<QString>(std::move(builder), options);
    co_return co_await shown;
}

}  // namespace vrex
