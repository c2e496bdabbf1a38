#pragma once

#include "platform/providers/AsyncValue.h"

#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

class QStackedLayout;

namespace vrex {

struct WallEntity;

// A page that loads an entity before its edit screen opens: a centred loader while loading, the
// edit screen once the entity is there, NotAvailableScaffold when it does not exist or the load
// failed.
class EditLoaderPage : public QWidget {
    Q_OBJECT
public:
    enum class Showing { Loading, Editor, NotAvailable };

    explicit EditLoaderPage(QWidget* parent = nullptr);
    Showing showing() const { return showing_; }
    QWidget* current() const { return current_; }

protected:
    void showLoading();
    void showEditor(QWidget* editor);
    void showNotAvailable();

    // Shows what the state of the entity read calls for; build makes the editor of a loaded entity.
    template <typename Entity, typename Build>
    void followEntity(const providers::AsyncValue<std::optional<Entity>>& state, const Build& build)
    {
        state.when(
            [&](const std::optional<Entity>& entity) {
                if (entity) showEditor(build(*entity));
                else showNotAvailable();
            },
            [&](std::exception_ptr) { showNotAvailable(); }, [&] { showLoading(); });
    }

private:
    void replace(QWidget* next, Showing showing);

    QStackedLayout* stack_;
    QWidget* current_ = nullptr;
    Showing showing_ = Showing::Loading;
};

// Loads the wall of the path (wallByIdProvider) for its editor.
class EditWallLoader : public EditLoaderPage {
    Q_OBJECT
public:
    using EditorBuilder = std::function<QWidget*(const WallEntity&)>;
    EditWallLoader(QString wallId, EditorBuilder editor, QWidget* parent = nullptr);
};

}  // namespace vrex
