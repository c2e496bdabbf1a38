/*
 * Keeps one child widget stretched over its whole area and passes on that child's size hints, so a
 * layout treats the host like its content.
 */
#include "core/widgets/images/ContentHost.h"

namespace vrex {

ContentHost::ContentHost(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void ContentHost::setContent(QWidget* content)
{
    if (content_ == content) return;
    if (content_) {
        content_->hide();
        // Deletion waits for the event loop, so content may be replaced from within one of its own
        // handlers.
        content_->deleteLater();
    }
    content_ = content;
    if (content) {
        content->setParent(this);
        content->setGeometry(rect());
        content->show();
    }
    updateGeometry();
}

QSize ContentHost::sizeHint() const { return content_ ? content_->sizeHint() : QSize(0, 0); }

QSize ContentHost::minimumSizeHint() const { return content_ ? content_->minimumSizeHint() : QSize(0, 0); }

void ContentHost::resizeEvent(QResizeEvent*)
{
    if (content_) content_->setGeometry(rect());
}

}  // namespace vrex
