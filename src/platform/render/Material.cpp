/*
 * Duplicates a material's name, colour and shader; the copy starts without an instance owner.
 */
#include "platform/render/Material.h"

namespace lanesplit {

std::unique_ptr<Material> Material::copy() const {
    static const std::string suffix = " (Instance)";
    // A copy of "Oil (Instance)" keeps that name, so suffixes do not pile up.
    const bool isCopy =
        name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    auto copied = std::make_unique<Material>(isCopy ? name : name + suffix, color);
    copied->shader = shader;
    return copied;
}

}  // namespace lanesplit
