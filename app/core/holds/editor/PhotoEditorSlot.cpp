/*
 * Hosts one photo editor at a time across its whole area. The same key hands new params to the
 * current editor, while another key retires it and builds a new one. There is no layout, so the
 * slot places the editor itself and passes on its height for a width.
 */
#include "core/holds/editor/PhotoEditorSlot.h"

#include <QEvent>
#include <QResizeEvent>

#include <algorithm>

namespace vrex {

PhotoEditorSlot::PhotoEditorSlot(QString editorName, QWidget* parent) : QWidget(parent), editorName_(std::move(editorName))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void PhotoEditorSlot::showPhoto(const QString& key, PhotoRouteEditorParams params)
{
    if (editor_ && editorKey_ == key) {
        editor_->setParams(std::move(params));
        return;
    }
    retireEditor();
    editorKey_ = key;
    editor_ = new PhotoRouteEditor(std::move(params));
    editor_->setObjectName(editorName_);
    setShown(editor_);
}

void PhotoEditorSlot::clearPhoto()
{
    retireEditor();
    editorKey_.clear();
    setShown(nullptr);
}

void PhotoEditorSlot::retireEditor()
{
    // Later, not at once: the change may come from the editor itself (its crop button's action).
    if (!editor_) return;
    // Deletion waits for the event loop, so without hiding it the old editor would stay visible
    // meanwhile.
    editor_->hide();
    editor_->deleteLater();
    editor_ = nullptr;
}

void PhotoEditorSlot::setShown(QWidget* editor)
{
    shown_ = editor;
    if (shown_) {
        shown_->setParent(this);
        shown_->installEventFilter(this);
        // Needed because setParent leaves a widget hidden.
        shown_->show();
    }
    place();
    updateGeometry();
}

int PhotoEditorSlot::heightForWidth(int width) const
{
    return shown_ ? shown_->heightForWidth(width) : 0;
}

QSize PhotoEditorSlot::sizeHint() const
{
    // At least 1, so the editor is never asked for its height at width 0.
    const int width = std::max(this->width(), 1);
    return {width, heightForWidth(width)};
}

void PhotoEditorSlot::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

bool PhotoEditorSlot::eventFilter(QObject* watched, QEvent* event)
{
    // The editor learnt its photo's size and asks for another height.
    if (watched == shown_ && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void PhotoEditorSlot::place()
{
    if (shown_) shown_->setGeometry(0, 0, width(), std::max(height(), 0));
}

}  // namespace vrex
