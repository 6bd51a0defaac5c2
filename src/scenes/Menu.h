#pragma once

namespace lanesplit {

class Engine;

// The menu backdrop: a flyover along the endless road. An object with Move travels forward with
// the main camera on it, and the road is laid ahead of it from three 50-unit tile templates.
class Menu {
public:
    static constexpr const char* kName = "menu";
    static constexpr int kBuildIndex = 1;

    static void build(Engine& engine);
};

}  // namespace lanesplit
