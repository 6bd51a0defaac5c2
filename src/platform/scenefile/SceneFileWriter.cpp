/*
 * Turns a live engine scene into an ordered JSON document and that document into readable text.
 * Building the document takes two passes: assets and objects are named first, then the fields of
 * each component are visited, so a reference can point forward to anything already named. The name
 * tables are keyed by address and built afresh for each call, so they hold only while the scene
 * stays unchanged. A single component's fields can also be written alone against the same kind of
 * tables. Failures surface as SceneFileError with no file position.
 */
#include "platform/scenefile/SceneFileWriter.h"

#include <cstring>
#include <unordered_map>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSettings.h"
#include "platform/resources/AssetStore.h"
#include "platform/scene/Transform.h"
#include "platform/scenefile/Base64.h"
#include "platform/scenefile/FieldWriter.h"
#include "platform/scenefile/ObjectPaths.h"
#include "platform/scenefile/SceneFileError.h"

namespace lanesplit {

namespace {

using Json = SceneFileWriter::Json;

Json vector3(Vector3 v) {
    return Json::array({FieldWriter::number(v.x), FieldWriter::number(v.y), FieldWriter::number(v.z)});
}

// The assets of the scene, named for references: a name an earlier asset has gets "#N".
class AssetNames {
public:
    // The counter is shared by all asset kinds: a mesh "Road" followed by a material "Road" gives
    // the ids "Road" and "Road#1". The ids depend on the order of the calls, so every caller must
    // add assets in the same order.
    std::string add(const Object& asset, const std::string& name) {
        const int earlier = counts_[name]++;
        std::string id = earlier > 0 ? name + "#" + std::to_string(earlier) : name;
        ids_[&asset] = id;
        return id;
    }
    const std::string* find(const Object* asset) const {
        const auto found = ids_.find(asset);
        return found == ids_.end() ? nullptr : &found->second;
    }

private:
    std::unordered_map<std::string, int> counts_;
    std::unordered_map<const Object*, std::string> ids_;
};

// Builds the file entry and registers the asset in one step, so the ids follow the order of the
// entries. The entry keeps the plain name; a suffix such as "#1" appears only in references, and
// the position in the list tells equal names apart.
Json asset(const Object& object, bool persistent, AssetNames& names) {
    Json entry = Json::object();
    if (const auto* mesh = dynamic_cast<const Mesh*>(&object)) {
        entry["kind"] = "Mesh";
        entry["name"] = mesh->name;
        entry["subMeshCount"] = mesh->subMeshCount;
        entry["center"] = vector3(mesh->center);
        entry["size"] = vector3(mesh->size);
        names.add(object, mesh->name);
    } else if (const auto* material = dynamic_cast<const Material*>(&object)) {
        entry["kind"] = "Material";
        entry["name"] = material->name;
        entry["color"] = Json::array({FieldWriter::number(material->color.r), FieldWriter::number(material->color.g),
                                      FieldWriter::number(material->color.b), FieldWriter::number(material->color.a)});
        entry["shader"] = material->shader;
        names.add(object, material->name);
    } else if (const auto* clip = dynamic_cast<const AudioClip*>(&object)) {
        entry["kind"] = "AudioClip";
        entry["name"] = clip->name();
        entry["channels"] = clip->channels();
        entry["frequency"] = clip->frequency();
        // A clip is written either with its samples or, when it has none, with just its length, so
        // exactly one of the two keys is present.
        if (clip->hasSamples()) {
            // Samples as the bytes of little-endian 32-bit floats: exact and compact.
            const std::vector<float>& samples = clip->samples();
            // Sized in bytes, not samples: 3 samples take 12 bytes before the encoding.
            std::string bytes(samples.size() * sizeof(float), '\0');
            std::memcpy(bytes.data(), samples.data(), bytes.size());
            entry["samples"] = Base64::encode(bytes);
        } else {
            entry["length"] = FieldWriter::number(clip->length());
        }
        names.add(object, clip->name());
    } else {
        // Stops the whole write, since leaving the entry out would lose the asset from the file.
        throw SceneFileError({}, "the scene holds an asset of a kind scene files do not know");
    }
    if (persistent) entry["persistent"] = true;
    return entry;
}

// Turns a pointer into the JSON that names it: null stays null, otherwise an object path, a path
// with a component type, or an asset id. The target must have been named beforehand; an empty path
// counts as outside the scene and throws.
Json describeTarget(const Object* target, const ObjectPaths& paths, const AssetNames& assetNames) {
    if (!target) return nullptr;
    if (const auto* object = dynamic_cast<const GameObject*>(target)) {
        const std::string& path = paths.pathOf(*object);
        if (path.empty()) throw SceneFileError({}, "a reference points to an object outside the scene");
        return Json{{"object", path}};
    }
    if (const auto* component = dynamic_cast<const Component*>(target)) {
        const GameObject& owner = component->gameObject();
        const std::string& path = paths.pathOf(owner);
        if (path.empty()) throw SceneFileError({}, "a reference points to a component outside the scene");
        const std::string type = component->typeName();
        Json ref{{"object", path}, {"component", type}};
        // Counts the components of the same type name that stand before the target on its owner.
        // With components A, B, A the second A gets index 1, while the first gets no index key, so
        // a missing index means 0.
        int index = 0;
        for (const auto& other : owner.components()) {
            if (other.get() == component) break;
            if (other->typeName() == type) ++index;
        }
        if (index > 0) ref["index"] = index;
        return ref;
    }
    if (const std::string* id = assetNames.find(target)) return Json{{"asset", *id}};
    throw SceneFileError({}, "a reference points to something that is no object, component or asset of the scene");
}

// Names the engine's assets in file order; `into`, if given, gets their entries.
void nameAssets(Engine& engine, AssetNames& names, Json* into) {
    AssetStore& store = engine.service<AssetStore>();
    // Both branches must register names in the same order, or a reference written by fields()
    // would differ from the one in the document. Without `into`, an asset of another kind is
    // passed over here and throws only if a field refers to it.
    const auto take = [&](const Object& object, bool persistent) {
        if (into) {
            into->push_back(asset(object, persistent, names));
        } else if (const auto* mesh = dynamic_cast<const Mesh*>(&object)) {
            names.add(object, mesh->name);
        } else if (const auto* material = dynamic_cast<const Material*>(&object)) {
            names.add(object, material->name);
        } else if (const auto* clip = dynamic_cast<const AudioClip*>(&object)) {
            names.add(object, clip->name());
        }
    };
    // Scene assets come before persistent ones, so when both have a "Box", the persistent one
    // becomes "Box#1".
    for (const auto& object : store.sceneAssets()) take(*object, false);
    for (const auto& object : store.persistentAssets()) take(*object, true);
}

// Names a subtree's objects, depth first in sibling order.
void nameTree(const GameObject& object, ObjectPaths& paths) {
    paths.add(object);
    for (const Transform* child : object.transform().children()) nameTree(child->gameObject(), paths);
}

// Compares addresses with the owner's own transform. That component is left out of the component
// list because its position, rotation and scale are in the object's entry.
bool isTransform(const Component& component) { return &component == &component.gameObject().transform(); }

}  // namespace

// `components` and `objectsOut`, if given, get one pointer per written entry in the same order, so
// with vectors passed in empty, element i belongs to entry i. They are appended to, not cleared,
// and are partly filled if the write throws.
Json SceneFileWriter::document(Engine& engine, const SceneFileInfo& info, std::vector<Component*>* components,
                               std::vector<GameObject*>* objectsOut) {
    Scene& scene = engine.scene();
    Json doc = Json::object();
    doc["format"] = "lanesplit scene";
    doc["version"] = kVersion;
    doc["name"] = info.name;
    doc["buildIndex"] = info.buildIndex;
    doc["ride"] = info.ride;

    // An ordered_json object keeps its members in a vector, so adding a key to `doc` can move
    // them. This reference, like `assets` and `objects` below, must be finished with before the
    // next key is added.
    Json& settings = doc["settings"] = Json::object();
    settings["gravity"] = vector3(engine.service<Physics>().gravity());
    settings["fixedDeltaTime"] = FieldWriter::number(engine.time().fixedDeltaTime());
    settings["shadowDistance"] = FieldWriter::number(engine.service<RenderSettings>().shadowDistance());

    AssetNames assetNames;
    Json& assets = doc["assets"] = Json::array();
    nameAssets(engine, assetNames, &assets);

    ObjectPaths paths;
    std::unordered_map<const Transform*, std::size_t> childrenSeen;
    Json& objects = doc["objects"] = Json::array();
    for (const auto& owned : scene.objects()) {
        const GameObject& object = *owned;
        // An object about to be destroyed gets no path either, so a component that still refers to
        // it makes the write fail.
        if (object.destroyPending()) continue;
        const GameObject* parent = object.parentObject();
        if (parent) {
            // Children are attached in file order, so they must come in their sibling order.
            const Transform& parentTransform = parent->transform();
            // Counts the children of this parent met so far. If its children are A, B but the
            // scene lists B first, B arrives with 0 seen, is compared with A and is refused.
            const std::size_t seen = childrenSeen[&parentTransform]++;
            if (paths.pathOf(*parent).empty() || seen >= parentTransform.children().size() ||
                parentTransform.children()[seen] != &object.transform()) {
                throw SceneFileError({}, "object \"" + object.name() +
                                             "\" was created before its parent or out of its sibling order; "
                                             "scene files keep creation order and sibling order alike");
            }
        }
        const std::string& path = paths.add(object);
        Json entry = Json::object();
        entry["name"] = object.name();
        if (parent) entry["parent"] = paths.pathOf(*parent);
        entry["tag"] = object.tag();
        entry["layer"] = object.layer();
        entry["active"] = object.activeSelf();
        if (object.persistent()) entry["persistent"] = true;
        const Transform& transform = object.transform();
        entry["position"] = vector3(transform.localPosition());
        const Quaternion r = transform.localRotation();
        entry["rotation"] = Json::array(
            {FieldWriter::number(r.x), FieldWriter::number(r.y), FieldWriter::number(r.z), FieldWriter::number(r.w)});
        entry["scale"] = vector3(transform.localScale());
        (void)path;
        objects.push_back(std::move(entry));
        if (objectsOut) objectsOut->push_back(owned.get());
    }

    // Made only after the loop above has named every written object, which lets a component refer
    // to an object that comes later in the list.
    const auto describe = [&paths, &assetNames](const Object* target) {
        return describeTarget(target, paths, assetNames);
    };

    Json& list = doc["components"] = Json::array();
    for (Component* component : scene.components()) {
        if (!component || isTransform(*component)) continue;
        const GameObject& owner = component->gameObject();
        if (owner.destroyPending()) continue;
        Json entry = Json::object();
        entry["object"] = paths.pathOf(owner);
        entry["type"] = component->typeName();
        entry["enabled"] = component->enabled();
        Json& fields = entry["fields"] = Json::object();
        // An error from a field knows only the bad target, so it is rethrown with the object and
        // component that hold the field.
        try {
            FieldWriter writer(fields, describe);
            component->visitFields(writer);
        } catch (const SceneFileError& error) {
            throw SceneFileError({}, "object \"" + paths.pathOf(owner) + "\", component " +
                                         entry["type"].get<std::string>() + ": " + error.what());
        }
        list.push_back(std::move(entry));
        if (components) components->push_back(component);
    }
    return doc;
}

// Names all assets and the whole tree first, although only one component is written, because its
// fields may refer to any of them.
Json SceneFileWriter::fields(Engine& engine, Component& component) {
    AssetNames assetNames;
    nameAssets(engine, assetNames, nullptr);
    ObjectPaths paths;
    for (const GameObject* root : engine.scene().rootObjects()) nameTree(*root, paths);
    Json fields = Json::object();
    FieldWriter writer(fields, [&](const Object* target) { return describeTarget(target, paths, assetNames); });
    component.visitFields(writer);
    return fields;
}

namespace {

// Whether the value fits on one line: a scalar, or a list of scalars or of lists of scalars.
bool flat(const Json& value, int depth = 0) {
    // Sizes above 3 are refused, so {"object", "component", "index"} still fits on a line, and so
    // does an empty object.
    if (value.is_object()) {
        // A reference: a few keys with texts and numbers.
        if (value.size() > 3) return false;
        for (const auto& member : value) {
            if (member.is_structured()) return false;
        }
        return true;
    }
    if (!value.is_array()) return true;
    // The depth starts at 0, so [[1, 2], [3, 4]] fits on one line but [[[1]]] does not, nor does a
    // list of 17 numbers.
    if (depth >= 2 || value.size() > 16) return false;
    for (const Json& element : value) {
        if (!flat(element, depth + 1) || element.is_object()) return false;
    }
    return true;
}

// One line: [1, 2, 3], {"object": "bike"}.
void printFlat(const Json& value, std::string& out) {
    if (value.is_array()) {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i > 0) out += ", ";
            printFlat(value[i], out);
        }
        out += ']';
    } else if (value.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out += ", ";
            first = false;
            // Dumping the key as a JSON string adds quotes and escapes; the strict handler throws
            // on invalid UTF-8, which text() turns into a SceneFileError.
            out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::strict);
            out += ": ";
            printFlat(it.value(), out);
        }
        out += '}';
    } else {
        out += value.dump(-1, ' ', false, Json::error_handler_t::strict);
    }
}

// Writes no indent before its first character, since the caller has already placed it; `indent`
// applies to the lines that follow and to the closing bracket.
void print(const Json& value, std::string& out, int indent) {
    if (flat(value)) {
        printFlat(value, out);
        return;
    }
    const std::string inner(static_cast<std::size_t>(indent + 2), ' ');
    if (value.is_object()) {
        out += "{\n";
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out += ",\n";
            first = false;
            out += inner;
            out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::strict);
            out += ": ";
            print(it.value(), out, indent + 2);
        }
    } else {
        // A long list of lists of numbers (a mesh's vertices) goes several to a line.
        const bool rows = value.size() > 0 && !value.front().is_object() && flat(value.front());
        out += "[\n";
        for (std::size_t i = 0; i < value.size(); ++i) {
            // With rows, a line breaks before every eighth element: 20 vertices make lines of 8, 8
            // and 4. Otherwise each element gets its own line. Only the first element decides
            // which.
            if (i > 0) out += rows && i % 8 != 0 ? ", " : ",\n";
            if (!rows || i % 8 == 0) out += inner;
            print(value[i], out, indent + 2);
        }
    }
    out += "\n";
    out += std::string(static_cast<std::size_t>(indent), ' ');
    out += value.is_object() ? "}" : "]";
}

}  // namespace

std::string SceneFileWriter::text(const Json& document) {
    std::string out;
    try {
        print(document, out, 0);
    } catch (const nlohmann::json::exception& error) {
        throw SceneFileError({}, std::string("a text of the scene cannot be written: ") + error.what());
    }
    out += "\n";
    return out;
}

}  // namespace lanesplit
