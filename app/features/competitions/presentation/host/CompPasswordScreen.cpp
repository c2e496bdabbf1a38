/*
 * Builds a full-window page that shows a join link as a QR code above a large password, and opens
 * it as a routed page. The constructor creates the widget tree once, leaving the translated texts
 * empty and the sizes provisional. showEvent() then fills the texts through retranslate() and lays
 * the page out through fit(), and later resizes run fit() again. The close button and Escape both
 * end in close(), which pops a navigator instead of hiding the widget, so that the task started by
 * showCompPasswordScreen() can finish.
 */
#include "features/competitions/presentation/host/CompPasswordScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KitScrollBars.h"
#include "core/widgets/StyledText.h"
#include "features/competitions/presentation/host/CompQrBox.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace pwpm = compPasswordScreenMetrics;

// A 1280 × 720 page gives 0.62 × 720 = 446.4, so 446 px. A shorter side of 200 gives 124, raised
// to 160, and one of 1080 gives 670, cut to 520.
int compPasswordQrSide(QSize page)
{
    const int shorter = std::min(page.width(), page.height());
    return std::clamp(static_cast<int>(std::lround(pwpm::qrShare * shorter)), pwpm::qrMin, pwpm::qrMax);
}

CompPasswordPage::CompPasswordPage(QString joinLink, QString password, QString title, QWidget* parent)
    : QWidget(parent), password_(std::move(password))
{
    setObjectName(QStringLiteral("compPasswordPage"));
    // Lets the page itself hold the keyboard focus, so keyPressEvent() can receive Escape.
    setFocusPolicy(Qt::StrongFocus);
    // The page hides whatever lies beneath it, also while the window's host fades it in.
    setAutoFillBackground(true);
    QPalette pagePalette = palette();
    pagePalette.setColor(QPalette::Window, pwpm::background);
    pagePalette.setColor(QPalette::Base, pwpm::background);
    setPalette(pagePalette);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    useKitScrollBars(scroll_);
    auto* content = new QWidget;
    // The content paints the dark page itself: the scroll area's viewport covers the page whole.
    content->setAutoFillBackground(true);
    content->setPalette(pagePalette);
    scroll_->viewport()->setAutoFillBackground(true);
    scroll_->viewport()->setPalette(pagePalette);
    auto* column = new QVBoxLayout(content);
    // The top margin is 32 + 24 = 56 px, exactly where the close button placed by fit() ends (8 +
    // 48), so an unscrolled title starts below the button.
    column->setContentsMargins(pwpm::padding, pwpm::padding + pwpm::closeSize / 2, pwpm::padding, pwpm::padding);
    column->setSpacing(pwpm::gap);
    // This stretch and the equal one after the hint centre the column when there is height to
    // spare; on a short page they shrink to nothing and the area scrolls.
    column->addStretch(1);
    title_ = new StyledText(std::move(title), TextStyle{.size = pwpm::titleSize, .weight = 700, .color = pwpm::foreground});
    title_->setAlignment(Qt::AlignHCenter);
    column->addWidget(title_);
    // A provisional side; fit() sets the real one before the page is first painted.
    qr_ = new CompQrBox(pwpm::qrMin);
    qr_->setText(joinLink);
    column->addWidget(qr_, 0, Qt::AlignHCenter);
    label_ = new StyledText(QString(), TextStyle{.size = pwpm::labelSize, .weight = 600, .letterSpacing = 2, .color = pwpm::secondary});
    label_->setAlignment(Qt::AlignHCenter);
    column->addWidget(label_);
    passwordView_ = new QLabel(password_);
    passwordView_->setObjectName(QStringLiteral("compPasswordBig"));
    // Keeps a password with markup characters in it literal; a QLabel's default format would guess
    // whether the text is rich.
    passwordView_->setTextFormat(Qt::PlainText);
    passwordView_->setAlignment(Qt::AlignCenter);
    passwordView_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette palette = passwordView_->palette();
    palette.setColor(QPalette::WindowText, pwpm::foreground);
    passwordView_->setPalette(palette);
    column->addWidget(passwordView_);
    hint_ = new StyledText(QString(), TextStyle{.size = pwpm::hintSize, .color = pwpm::secondary});
    hint_->setAlignment(Qt::AlignHCenter);
    column->addWidget(hint_);
    column->addStretch(1);
    scroll_->setWidget(content);

    auto* closeIcon = new IconView(glyphIcon(Glyph::close), pwpm::closeIconSize, [](const AppTheme&) { return pwpm::foreground; });
    // The button is a child of the page, not of the scrolled content, so it keeps its corner while
    // the content scrolls. It has to be raised because scroll_ covers the whole page.
    close_ = new HitArea(closeIcon, [this] { close(); }, QString(), pwpm::closeSize, std::nullopt, this);
    close_->setObjectName(QStringLiteral("compPasswordClose"));
    close_->raise();
}

QString CompPasswordPage::passwordText() const
{
    return passwordView_->text();
}

double CompPasswordPage::passwordPointSize() const
{
    return passwordView_->font().pointSizeF();
}

// Prefers the root navigator, where the page is pushed, and falls back to the nearest one around
// this widget. With no navigator, or nothing to pop, it does nothing.
void CompPasswordPage::close()
{
    router::Navigator* navigator = router::rootNavigator();
    if (!navigator) navigator = router::Navigator::maybeOf(this);
    if (navigator && navigator->canPop()) navigator->pop();
}

// Without a catalogue the texts stay as they are; the next show tries again.
void CompPasswordPage::retranslate()
{
    const auto l = l10nOf(this);
    if (!l) return;
    label_->setText(l->compPasswordLabel().toUpper());
    hint_->setText(l->compInviteHint());
    close_->setLabel(l->commonClose());
    close_->setToolTip(l->commonClose());
}

// Places the children by hand, since the page itself has no layout, and scales the password. At a
// width of 800 the room is 800 - 64 - 32 = 704; a password 1408 wide at size 96 gets 96 × 704 /
// 1408 = 48. Below the minimum of 16 the size stops shrinking, even if the text is then wider than
// the room.
void CompPasswordPage::fit()
{
    scroll_->setGeometry(rect());
    close_->move(width() - pwpm::closeSize - 8, 8);
    qr_->setSide(compPasswordQrSide(size()));
    // The largest size at which the password fits one line of the column's width.
    // A margin for the label's own rounding of the glyphs' advances.
    const double room = std::max(1, width() - 2 * pwpm::padding - 32);
    QFont font = TextStyle{.size = pwpm::passwordMaxSize, .weight = 800}.font();
    const double natural = QFontMetricsF(font).horizontalAdvance(password_);
    double size = pwpm::passwordMaxSize;
    // Room is at least 1, so an empty password with no width skips the division and keeps the
    // largest size.
    if (natural > room) size = std::max(pwpm::passwordMinSize, pwpm::passwordMaxSize * room / natural);
    font.setPointSizeF(size);
    passwordView_->setFont(font);
}

void CompPasswordPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), pwpm::background);
}

void CompPasswordPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fit();
}

void CompPasswordPage::keyPressEvent(QKeyEvent* event)
{
    // The window's Escape goes back already; this covers a page shown outside a router's window.
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CompPasswordPage::showEvent(QShowEvent* event)
{
    retranslate();
    fit();
    QWidget::showEvent(event);
}

QCoro::Task<> showCompPasswordScreen(QWidget* context, QString joinLink, QString password, QString title)
{
    // The builder owns the strings and copies them into the page it creates, so it does not depend
    // on the caller's variables when the router runs it.
    router::ModalBuilder page = [joinLink = std::move(joinLink), password = std::move(password), title = std::move(title)]() -> QWidget* {
        return new CompPasswordPage(joinLink, password, title);
    };
    co_await router::pushFullWindowPage(context, std::move(page));
}

}  // namespace vrex
