#pragma once

#include "core/holds/editor/PhotoRouteEditor.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace vrex {

// The place of the photo route editor in a photo section: the editor at the section's full width,
// as high as its photo's proportions ask. It keeps one editor per photo: the same photo (by its
// key, also once it was uploaded) keeps its editor with zoom, undo and focus; another photo gets a
// fresh one, named `editorName`.
class PhotoEditorSlot : public QWidget {
public:
    explicit PhotoEditorSlot(QString editorName, QWidget* parent = nullptr);

    // The editor of the photo `key` with these params.
    void showPhoto(const QString& key, PhotoRouteEditorParams params);
    // No photo: no editor.
    void clearPhoto();
    PhotoRouteEditor* editor() const { return editor_; }

    bool hasHeightForWidth() const override { return shown_ != nullptr; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setShown(QWidget* editor);
    void retireEditor();
    void place();

    QString editorName_;
    QPointer<PhotoRouteEditor> editor_;
    QString editorKey_;
    // The editor laid out; the retired one stays a child until it goes.
    QPointer<QWidget> shown_;
};

}  // namespace vrex
