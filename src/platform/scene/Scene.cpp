/*
 * Owns the scene's objects and drives their components from creation to destruction. A registered
 * component enters the list waiting for start and a list for each pass it may handle; created()
 * runs its awake() and onEnable(), runStarts() its start(), and only then does runPass() call it.
 * Handlers can change the scene in the middle of a pass, so passes go by index, removed components
 * become nulls, and pass lists shrink only when no pass is running. destroy() only queues;
 * processDestroys() does the work.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

#include "platform/engine/Engine.h"
#include "platform/scene/FieldCopy.h"
#include "platform/scene/RefLabel.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

namespace {

// The objects of a subtree in depth-first order, the root first.
void collectSubtree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (Transform* child : object.transform().children()) collectSubtree(child->gameObject(), out);
}

}  // namespace

// Borrows an empty list of the scene's scratch lists for the current nesting level.
class Scene::ScratchList {
public:
    // Lists are taken and given back like a stack. An activation uses lists 0 and 1; if one of its
    // handlers activates another object, that call uses 2 and 3. The outer call keeps references
    // to its lists meanwhile, so scratchLists_ must not move its elements when it grows.
    explicit ScratchList(Scene& scene) : scene_(scene), list_(take(scene)) {}
    ~ScratchList() { --scene_.scratchListsInUse_; }
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;
    std::vector<GameObject*>& operator*() { return list_; }

private:
    static std::vector<GameObject*>& take(Scene& scene) {
        if (scene.scratchListsInUse_ == scene.scratchLists_.size()) scene.scratchLists_.emplace_back();
        std::vector<GameObject*>& list = scene.scratchLists_[scene.scratchListsInUse_++];
        list.clear();
        return list;
    }

    Scene& scene_;
    std::vector<GameObject*>& list_;
};

// Pairs each original game object, transform and component with its copy, for redirecting
// references. The separate component list keeps the order of copying, in which fields are filled
// in and created handlers run.
struct Scene::CloneMap {
    std::unordered_map<const Object*, Object*> objects;
    std::vector<std::pair<Component*, Component*>> components;  // original, copy
};

Scene::Scene(Engine& engine) : engine_(&engine) {}

Scene::~Scene() {
    // Tear down without handlers: the engine is going away.
    components_.clear();
    objects_.clear();
}

void Scene::setIdentity(std::string name, int buildIndex) {
    name_ = std::move(name);
    buildIndex_ = buildIndex;
}

GameObject& Scene::createObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& created = *objects_.back();
    if (parent) created.transform().setParent(parent, false);
    return created;
}

// creationHold_ is a count that copyOf() raises too; holding_ additionally makes
// registerComponent() note new components in held_, to be served at the release.
void Scene::holdCreatedHandlers() {
    ++creationHold_;
    holding_ = true;
}

void Scene::releaseCreatedHandlers(bool runHandlers) {
    --creationHold_;
    holding_ = false;
    std::vector<RefBase> held;
    // Taken out first so that the loop runs over a list of its own while handlers add components.
    // The entries are references, so a component destroyed by an earlier handler reads as none and
    // is skipped.
    held.swap(held_);
    if (!runHandlers) return;
    for (RefBase& entry : held) {
        auto* component = static_cast<Component*>(entry.object());
        if (component && creationHold_ == 0 && component->gameObject().activeInHierarchy()) created(*component);
    }
}

void Scene::registerComponent(Component& component) {
    if (holding_) held_.emplace_back(&component);
    components_.push_back(&component);
    unstarted_.push_back(&component);
    // A component joins its pass lists even while inactive or not started; runPassOf() tests that
    // each time. Passes it is already known not to handle are left out.
    for (std::size_t pass = 0; pass < kPassCount; ++pass) {
        if (!(component.unhandledPasses_ & passBit(Pass(pass)))) passes_[pass].members.push_back(&component);
    }
    if (creationHold_ == 0 && component.gameObject().activeInHierarchy()) created(component);
}

void Scene::created(Component& component) {
    if (component.awoken_) return;
    // Set before awake(), so that a handler that switches its own object off and on again does not
    // run it twice.
    component.awoken_ = true;
    // Checked builds name the reference fields, so a bad dereference can say which one it was.
    if constexpr (kChecksOn) RefLabel::labelFields(component);
    component.awake();
    // awake() may have disabled the component or its object, or switched the object off and on so
    // that activateHierarchy() has already sent onEnable(); enableNotified_ then stops a second
    // one.
    if (component.enabled_ && !component.enableNotified_ && component.gameObject().activeInHierarchy()) {
        component.enableNotified_ = true;
        component.onEnable();
    }
}

void Scene::activateHierarchy(GameObject& object) {
    noteStructureChange();
    ScratchList subtreeList(*this);
    ScratchList activatedList(*this);
    std::vector<GameObject*>& subtree = *subtreeList;
    std::vector<GameObject*>& activated = *activatedList;
    collectSubtree(object, subtree);
    // Parents come before children in the list, so a parent's flag is already up to date. With A
    // just switched on, its child B switched off and C below B switched on, A becomes active while
    // B and C stay inactive.
    for (GameObject* member : subtree) {
        const GameObject* parent = member->parentObject();
        const bool active = member->activeSelf_ && (!parent || parent->activeInHierarchy_);
        if (active && !member->activeInHierarchy_) activated.push_back(member);
        member->activeInHierarchy_ = active;
    }
    // The components of all activated objects get their new state before the first handler runs,
    // so no handler meets a half-updated subtree.
    for (GameObject* member : activated) {
        for (const auto& component : member->components_) component->refreshActiveAndEnabled();
    }
    for (GameObject* member : activated) {
        for (std::size_t i = 0; i < member->components_.size(); ++i) {
            Component& component = *member->components_[i];
            // An earlier handler may have switched this member off again, so its flag is read anew
            // for each component.
            if (&component == member->transform_ || !member->activeInHierarchy_) continue;
            if (!component.awoken_) {
                created(component);
            } else if (component.enabled_ && !component.enableNotified_) {
                component.enableNotified_ = true;
                component.onEnable();
            }
        }
    }
}

void Scene::deactivateHierarchy(GameObject& object) {
    noteStructureChange();
    ScratchList subtreeList(*this);
    ScratchList deactivatedList(*this);
    std::vector<GameObject*>& subtree = *subtreeList;
    std::vector<GameObject*>& deactivated = *deactivatedList;
    collectSubtree(object, subtree);
    // The whole subtree goes inactive before any onDisable() runs. Objects that were inactive
    // already are left out and get no second notice.
    for (GameObject* member : subtree) {
        if (member->activeInHierarchy_) deactivated.push_back(member);
        member->activeInHierarchy_ = false;
    }
    for (GameObject* member : deactivated) {
        for (const auto& component : member->components_) component->refreshActiveAndEnabled();
    }
    for (GameObject* member : deactivated) {
        for (std::size_t i = 0; i < member->components_.size(); ++i) {
            Component& component = *member->components_[i];
            engine_->stopRoutinesOf(component);
            // onDisable() answers an earlier onEnable(), so a component that had none gets no
            // notice.
            if (component.enableNotified_) {
                component.enableNotified_ = false;
                component.onDisable();
            }
        }
    }
}

// Copies objects and blank components but no described fields, and must be called with
// creationHold_ raised: otherwise addComponent() could run awake() before copyOf() has filled in
// the fields.
GameObject& Scene::cloneStructure(const GameObject& original, Transform* parent, CloneMap& map) {
    GameObject& copy = createObject(original.name(), parent);
    copy.tag_ = original.tag_;
    copy.layer_ = original.layer_;
    copy.setActive(original.activeSelf_);
    Transform& from = original.transform();
    Transform& to = copy.transform();
    to.copyLocalPose(from);
    map.objects[&original] = &copy;
    map.objects[&from] = &to;
    for (const auto& component : original.components_) {
        if (component.get() == original.transform_) continue;
        std::unique_ptr<Component> blank = component->newBlank();
        blank->enabled_ = component->enabled_;
        // The same class leaves the same handlers empty, so the copy skips those passes at once.
        const Component& blankRef = *blank;
        const Component& originalRef = *component;
        if (typeid(blankRef) == typeid(originalRef)) blank->unhandledPasses_ = component->unhandledPasses_;
        Component& added = copy.addComponent(std::move(blank));
        map.objects[component.get()] = &added;
        map.components.emplace_back(component.get(), &added);
    }
    for (Transform* child : from.children()) cloneStructure(child->gameObject(), &to, map);
    return copy;
}

GameObject& Scene::instantiate(const GameObject& original, Transform* parent) {
    return copyOf(original, parent, nullptr);
}

GameObject& Scene::instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    const Pose pose{position, rotation};
    return copyOf(original, parent, &pose);
}

GameObject& Scene::copyOf(const GameObject& original, Transform* parent, const Pose* worldPose) {
    CloneMap map;
    ++creationHold_;
    // A copy placed inside its own original is built apart and attached once complete; built in
    // place, it would be among the children it is copying and copy itself without end.
    const bool intoOriginal = parent && parent->isChildOf(original.transform());
    GameObject& copy = cloneStructure(original, intoOriginal ? nullptr : parent, map);
    if (intoOriginal) copy.transform().setParent(parent, false);
    copy.setName(original.name() + "(Clone)");
    // Done after the copy has its parent, so that the given pose is the one it ends up with in the
    // world.
    if (worldPose) copy.transform().setPositionAndRotation(worldPose->position, worldPose->rotation);
    // References within the original are turned to the matching copies; others keep their target.
    // In a copied car, a reference to one of its wheels leads to the copied wheel, while one to an
    // object outside the car stays as it was.
    const std::function<Object*(Object*)> remap = [&map](Object* target) -> Object* {
        auto found = map.objects.find(target);
        return found != map.objects.end() ? found->second : target;
    };
    for (auto& [from, to] : map.components) copyFields(*from, *to, remap);
    --creationHold_;
    // Created handlers run once every copied field is in place.
    for (auto& pair : map.components) {
        // Skipped while an outer hold is still in force. Activity is tested for each component in
        // turn, as an earlier handler may have switched its object off.
        if (creationHold_ == 0 && pair.second->gameObject().activeInHierarchy()) created(*pair.second);
    }
    return copy;
}

void Scene::destroy(GameObject& object, float delaySeconds) {
    // With a frame time of 12.0 and a delay of 0.5 the entry falls due at 12.5. A delayed request
    // does not set destroyPending_, so an immediate one can still overtake it.
    if (delaySeconds > 0.0f) {
        timedDestroys_.push_back({RefBase(&object), engine_->time().frameTime() + double(delaySeconds)});
        return;
    }
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    pendingDestroys_.emplace_back(&object);
}

void Scene::destroy(Component& component, float delaySeconds) {
    if (&component == &component.gameObject().transform()) return;  // a transform goes with its object
    if (delaySeconds > 0.0f) {
        timedDestroys_.push_back({RefBase(&component), engine_->time().frameTime() + double(delaySeconds)});
        return;
    }
    if (component.destroyPending_) return;
    component.destroyPending_ = true;
    pendingDestroys_.emplace_back(&component);
}

// The mark goes on the root, because unloadAllBut() looks at roots only and keeps or destroys a
// whole tree.
void Scene::dontDestroyOnLoad(GameObject& object) { object.transform().root().gameObject().persistent_ = true; }

void Scene::processDestroys() {
    const double now = engine_->time().frameTime();
    for (auto it = timedDestroys_.begin(); it != timedDestroys_.end();) {
        if (!it->target.alive()) {
            it = timedDestroys_.erase(it);
        } else if (it->dueTime <= now + 1e-9) {
            // The small tolerance absorbs rounding: an entry due at 12.5 is taken at 12.4999999999
            // rather than a frame later.
            pendingDestroys_.push_back(it->target);
            it = timedDestroys_.erase(it);
        } else {
            ++it;
        }
    }
    // onDestroy handlers may destroy more; keep going until nothing is pending.
    while (!pendingDestroys_.empty()) {
        std::vector<RefBase> batch;
        // Handlers add to pendingDestroys_, so the batch is swapped out and new requests form the
        // next one.
        batch.swap(pendingDestroys_);
        for (RefBase& target : batch) {
            Object* object = target.object();
            // An earlier entry of the batch may have freed this target, for example a component
            // queued by both a timed and an immediate request.
            if (!object) continue;
            if (auto* gameObject = dynamic_cast<GameObject*>(object)) destroyNow(*gameObject);
            else if (auto* component = dynamic_cast<Component*>(object)) destroyNow(*component);
        }
        compact();
    }
    compactPasses();
}

void Scene::destroyNow(Component& component) {
    GameObject& owner = component.gameObject();
    engine_->stopRoutinesOf(component);
    if (component.enableNotified_) {
        component.enableNotified_ = false;
        component.onDisable();
    }
    if (component.awoken_) component.onDestroy();
    // The handlers above run while the component is still listed. It must leave the scene's lists
    // before the erase below frees it, as they hold plain pointers.
    forget(component);
    componentsRemoved_ = true;
    noteStructureChange();
    auto& own = owner.components_;
    own.erase(std::remove_if(own.begin(), own.end(), [&](const auto& c) { return c.get() == &component; }), own.end());
}

void Scene::destroyNow(GameObject& object) {
    // A queued object may already have gone with its ancestor in the same batch; it is still
    // allocated then, and this flag tells.
    if (object.destroyed_) return;
    // An active subtree gets its onDisable() calls before any onDestroy() runs.
    if (object.activeSelf_) {
        object.activeSelf_ = false;
        if (object.activeInHierarchy_) deactivateHierarchy(object);
    }
    std::vector<GameObject*> subtree;
    collectSubtree(object, subtree);
    for (GameObject* member : subtree) {
        member->destroyed_ = true;
        for (std::size_t i = 0; i < member->components_.size(); ++i) {
            Component& component = *member->components_[i];
            engine_->stopRoutinesOf(component);
            if (component.awoken_ && &component != member->transform_) component.onDestroy();
        }
    }
    object.transform().detachFromParent();
    // A separate loop after the onDestroy() calls, so that components added by those handlers are
    // struck from the lists too. The transform was never registered.
    for (GameObject* member : subtree) {
        for (const auto& component : member->components_) {
            if (component.get() != member->transform_) forget(*component);
        }
    }
    componentsRemoved_ = true;
}

void Scene::forget(Component& component) {
    // Nulls take the place of erasing, so a loop now running over a list by index keeps its
    // position.
    std::replace(components_.begin(), components_.end(), &component, static_cast<Component*>(nullptr));
    std::replace(unstarted_.begin(), unstarted_.end(), &component, static_cast<Component*>(nullptr));
    for (PassList& list : passes_) {
        auto& members = list.members;
        auto found = std::find(members.begin(), members.end(), &component);
        if (found == members.end()) continue;
        *found = nullptr;
        list.needsCompacting = true;
    }
}

void Scene::compact() {
    compactPasses();
    if (!componentsRemoved_) return;
    componentsRemoved_ = false;
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->destroyed_; }),
                   objects_.end());
}

void Scene::compactPasses() {
    // A running pass holds positions in its list; its nulls wait for the end of the frame.
    if (passesRunning_ > 0) return;
    for (std::size_t pass = 0; pass < kPassCount; ++pass) {
        PassList& list = passes_[pass];
        if (!list.needsCompacting) continue;
        list.needsCompacting = false;
        const std::uint8_t bit = passBit(Pass(pass));
        auto& members = list.members;
        // Drops the nulls and also members whose bit for this pass was set after they registered.
        members.erase(std::remove_if(members.begin(), members.end(),
                                     [bit](const Component* c) { return !c || (c->unhandledPasses_ & bit); }),
                      members.end());
    }
}

void Scene::unloadAllBut(bool keepPersistent) {
    for (GameObject* root : rootObjects()) {
        if (!(keepPersistent && root->persistent_)) destroyNow(*root);
    }
    compact();
    pendingDestroys_.clear();
    timedDestroys_.clear();
}

GameObject* Scene::find(std::string_view name) const {
    for (const auto& object : objects_) {
        // The first match in creation order wins. Objects destroyed but not yet freed are passed
        // over, and so are inactive ones.
        if (!object->destroyed_ && object->activeInHierarchy_ && object->name() == name) return object.get();
    }
    return nullptr;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    for (const auto& object : objects_) {
        if (!object->destroyed_ && object->activeInHierarchy_ && object->tag() == tag) return object.get();
    }
    return nullptr;
}

std::vector<GameObject*> Scene::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (const auto& object : objects_) {
        if (!object->destroyed_ && object->activeInHierarchy_ && object->tag() == tag) found.push_back(object.get());
    }
    return found;
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& object : objects_) {
        if (!object->destroyed_ && !object->transform().parent()) roots.push_back(object.get());
    }
    return roots;
}

void Scene::runStarts() {
    if (unstarted_.empty()) return;
    ++passesRunning_;
    // Components added by a start handler wait for the next frame.
    const std::size_t count = unstarted_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = unstarted_[i];
        // A component that is inactive or not yet awoken stays in the list and is tried again on a
        // later call.
        if (!component || component->started_ || !component->awoken_ || !component->activeAndEnabled_) continue;
        component->started_ = true;
        component->start();
    }
    --passesRunning_;
    if (passesRunning_ > 0) return;
    unstarted_.erase(
        std::remove_if(unstarted_.begin(), unstarted_.end(), [](const Component* c) { return !c || c->started_; }),
        unstarted_.end());
}

template <Scene::Pass P>
void Scene::runPassOf() {
    PassList& list = passes_[std::size_t(P)];
    constexpr std::uint8_t bit = passBit(P);
    ++passesRunning_;
    // Members added during the pass lie beyond `count`; the list only grows while a pass runs.
    const std::size_t count = list.members.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = list.members[i];
        if (!component) continue;
        if (component->unhandledPasses_ & bit) {
            list.needsCompacting = true;
            continue;
        }
        // A component added and awoken during an update() is not called in any pass until
        // runStarts() has started it.
        if (!component->started_ || !component->activeAndEnabled_) continue;
        if constexpr (P == Pass::FixedUpdate) component->fixedUpdate();
        else if constexpr (P == Pass::Update) component->update();
        else if constexpr (P == Pass::LateUpdate) component->lateUpdate();
        else if constexpr (P == Pass::Gui) component->onGui();
        else component->onDrawGizmos();
    }
    --passesRunning_;
}

void Scene::runPass(Pass pass) {
    // Turns the run-time value into a template argument, so the handler is chosen once per pass
    // and not for each component.
    switch (pass) {
        case Pass::FixedUpdate:
            runPassOf<Pass::FixedUpdate>();
            break;
        case Pass::Update:
            runPassOf<Pass::Update>();
            break;
        case Pass::LateUpdate:
            runPassOf<Pass::LateUpdate>();
            break;
        case Pass::Gui:
            runPassOf<Pass::Gui>();
            break;
        case Pass::Gizmos:
            runPassOf<Pass::Gizmos>();
            break;
    }
}

}  // namespace lanesplit
