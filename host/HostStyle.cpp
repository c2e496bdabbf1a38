/*
 * Puts off making the two tool-bar extension icons until something draws or measures them.
 * HostStyle::standardIcon returns a QIcon around an IconMadeWhenDrawn engine, whose paint, pixmap
 * and size methods go through icon(). That calls the stored function on first use and keeps what
 * it returns. Requests for other icons go straight to the proxied style.
 */
#include "host/HostStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>

#include <optional>

namespace vrex::host {

namespace {

class IconMadeWhenDrawn final : public QIconEngine {
public:
    explicit IconMadeWhenDrawn(std::function<QIcon()> make) : make_(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // Asked of every icon set on a button; the icons made here are never empty.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("IconMadeWhenDrawn"); }
    // A copy takes the made icon along if there is one; otherwise it calls the function itself on
    // its own first use.
    QIconEngine* clone() const override { return new IconMadeWhenDrawn(*this); }

private:
    const QIcon& icon()
    {
        if (!icon_) icon_ = make_();
        return *icon_;
    }

    std::function<QIcon()> make_;
    std::optional<QIcon> icon_;
};

}  // namespace

QIcon iconMadeWhenDrawn(std::function<QIcon()> make)
{
    return QIcon(new IconMadeWhenDrawn(std::move(make)));
}

QIcon HostStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton) {
        return QProxyStyle::standardIcon(icon, option, widget);
    }
    // Made without the option and widget, which may be gone by the time it is drawn.
    const QStyle* base = baseStyle();
    // The function holds a bare pointer, so the base style has to outlive the icons handed out
    // here.
    return iconMadeWhenDrawn([base, icon] { return base->standardIcon(icon); });
}

void HostStyle::install()
{
    // Keeps a second call from putting one HostStyle over another. The new style is given only the
    // old one's name, from which QProxyStyle makes its own base, because setStyle replaces the old
    // object.
    if (dynamic_cast<HostStyle*>(QApplication::style())) return;
    QApplication::setStyle(new HostStyle(QApplication::style()->name()));
}

}  // namespace vrex::host
