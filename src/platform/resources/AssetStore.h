#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Service.h"
#include "platform/scene/Object.h"

namespace lanesplit {

// Owns the assets (materials, meshes, audio clips) that scenes create. Assets made with create()
// belong to the loaded scene and are released when another scene is loaded; those made with
// createPersistent() live as long as the engine. References to a released asset read as none.
class AssetStore : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Storage;
    explicit AssetStore(Engine& engine) : Service(engine) {}

    template <class T, class... Args>
    T& create(Args&&... args) {
        return keep<T>(sceneAssets_, std::forward<Args>(args)...);
    }
    template <class T, class... Args>
    T& createPersistent(Args&&... args) {
        return keep<T>(persistentAssets_, std::forward<Args>(args)...);
    }
    // The assets in creation order.
    const std::vector<std::unique_ptr<Object>>& sceneAssets() const { return sceneAssets_; }
    const std::vector<std::unique_ptr<Object>>& persistentAssets() const { return persistentAssets_; }
    std::size_t sceneAssetCount() const { return sceneAssets_.size(); }
    std::size_t persistentAssetCount() const { return persistentAssets_.size(); }

    void sceneUnloading() override { sceneAssets_.clear(); }

private:
    template <class T, class... Args>
    static T& keep(std::vector<std::unique_ptr<Object>>& into, Args&&... args) {
        auto asset = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *asset;
        into.push_back(std::move(asset));
        return result;
    }

    std::vector<std::unique_ptr<Object>> sceneAssets_;
    std::vector<std::unique_ptr<Object>> persistentAssets_;
};

}  // namespace lanesplit
