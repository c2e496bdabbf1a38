#include "core/router/RouteErrorScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/navigation/NavExtensions.h"
#include "core/router/RoutePagesStyle.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vrex {

using namespace routepages;

namespace {

// The round badge holding the page's icon.
class IconCircle : public QWidget {
public:
    IconCircle(QString glyph, QWidget* parent) : QWidget(parent), glyph_(std::move(glyph))
    {
        setFixedSize(kIconCircle, kIconCircle);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = QColor::fromRgba(kBrandBlue);
        fill.setAlphaF(kIconCircleOpacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(rect());
        QFont font = painter.font();
        font.setPixelSize(kIconSize);
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::Highlight));
        painter.drawText(rect(), Qt::AlignCenter, glyph_);
    }

private:
    QString glyph_;
};

QLabel* centredText(int pixelSize, QFont::Weight weight, QWidget* parent)
{
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

}  // namespace

RouteErrorScreen::RouteErrorScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RouteErrorScreen"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    layout->setSpacing(kSpacing);
    layout->addStretch();
    layout->addWidget(new IconCircle(QStringLiteral("⊘"), this), 0, Qt::AlignHCenter);
    title_ = centredText(kTitlePixelSize, QFont::ExtraBold, this);
    layout->addWidget(title_);
    body_ = centredText(kBodyPixelSize, QFont::Normal, this);
    body_->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(body_);
    home_ = new QPushButton(this);
    home_->setObjectName(QStringLiteral("goHome"));
    QPalette filled = home_->palette();
    filled.setColor(QPalette::Button, QColor::fromRgba(kBrandBlue));
    filled.setColor(QPalette::ButtonText, Qt::white);
    home_->setPalette(filled);
    layout->addWidget(home_, 0, Qt::AlignHCenter);
    layout->addStretch();

    connect(home_, &QPushButton::clicked, this, [this] {
        if (router::Router* router = router::Router::maybeOf(this)) router->go(QStringLiteral("/home"));
    });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.navErrorTitle());
        body_->setText(l.navErrorBody());
        home_->setText(QStringLiteral("⌂  ") + l.navErrorHome());
    });
}

NotAvailableScaffold::NotAvailableScaffold(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NotAvailableScaffold"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    back_ = new QPushButton(QStringLiteral("←"), this);
    back_->setObjectName(QStringLiteral("back"));
    back_->setFlat(true);
    bar->addWidget(back_);
    bar->addStretch();
    layout->addLayout(bar);
    layout->addStretch();
    auto* icon = centredText(kNotAvailableIconSize, QFont::Normal, this);
    icon->setText(QStringLiteral("⌕"));
    icon->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(icon);
    message_ = centredText(kNotAvailableTextPixelSize, QFont::DemiBold, this);
    message_->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(message_);
    layout->addStretch();

    connect(back_, &QPushButton::clicked, this, [this] { SafeNavigation::popOrGo(this); });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        back_->setToolTip(l.commonBack());
        message_->setText(l.navNotAvailable());
    });
}

}  // namespace vrex
