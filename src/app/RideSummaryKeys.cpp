/*
 * Keeps one constant table of key names with their meanings and answers from it in three ways: as
 * a read-only view, as a yes or no for a given name, and as aligned help text. The lookup and the
 * help both walk the same rows, so a row added to the table is known to both with no other edit
 * here. Nothing changes at run time, so the functions share no mutable state and may be called in
 * any order.
 */
#include "app/RideSummaryKeys.h"

#include <algorithm>
#include <array>

namespace lanesplit {

namespace {

// The array takes its length from the rows, so adding one needs no count to be updated. Each row
// spells out its type because the element type is deduced from the rows themselves. Row order
// matters to readers: describe() prints the rows as they stand, so a new key belongs beside its
// group, with "wrote" and "state_hash" kept at the end. Names should stay unique: has() would
// answer the same for a name entered twice, but the help would list it twice.
constexpr std::array kKeys{
    RideSummaryKeys::Key{"scene", "the scene ridden"},
    RideSummaryKeys::Key{"simulated_s", "seconds of game time simulated"},
    RideSummaryKeys::Key{"wall_s", "seconds of real time the ride took (depends on the machine)"},
    RideSummaryKeys::Key{"realtime_factor", "simulated_s / wall_s"},
    RideSummaryKeys::Key{"physics_steps", "physics steps run"},
    // A scene with a BikeController.
    RideSummaryKeys::Key{"distance_m", "metres the bike travelled, restarts left out (the street's bike too)"},
    RideSummaryKeys::Key{"top_speed_kmh", "the bike's highest speed, km/h (the street's bike too)"},
    RideSummaryKeys::Key{"top_gear", "the highest gear the bike reached (the street's bike too)"},
    RideSummaryKeys::Key{"crashes", "times the bike went from riding to crashed"},
    RideSummaryKeys::Key{"restarts", "times a restart was asked for"},
    // The endless road.
    RideSummaryKeys::Key{"road_tiles_placed", "road tiles the endless road laid"},
    RideSummaryKeys::Key{"road_frontier_z", "world z of the road's frontier, m"},
    // The traffic.
    RideSummaryKeys::Key{"traffic_spawned", "traffic cars placed"},
    RideSummaryKeys::Key{"traffic_removed_far", "traffic cars removed far from the player"},
    RideSummaryKeys::Key{"traffic_removed_end", "traffic cars removed at the end of their chains"},
    RideSummaryKeys::Key{"traffic_active", "traffic cars in traffic at the end"},
    RideSummaryKeys::Key{"traffic_peak_active", "the most traffic cars in traffic at once"},
    RideSummaryKeys::Key{"traffic_collisions_with_player", "collisions of traffic cars with the player's bike"},
    RideSummaryKeys::Key{"traffic_last_spawn_s", "game time of the last car placed, s"},
    // The ads manager.
    RideSummaryKeys::Key{"ads_requests", "ad requests the ads SDK received"},
    RideSummaryKeys::Key{"ads_requests_npa", "those asking for non-personalised ads (npa = 1)"},
    RideSummaryKeys::Key{"ads_banners_shown", "banners that came on screen"},
    RideSummaryKeys::Key{"ads_interstitials_shown", "interstitials shown"},
    RideSummaryKeys::Key{"ads_rewards_paid", "rewards the SDK paid out"},
    RideSummaryKeys::Key{"ads_failed_loads", "ad loads that failed"},
    // A bike on the outside motorbike drive (the street's), after its distance_m, top_speed_kmh
    // and top_gear.
    RideSummaryKeys::Key{"rider_crashes", "crashes the rider's crash handling ended"},
    RideSummaryKeys::Key{"rider_reseats", "times the rider was put back in the seat after a crash"},
    RideSummaryKeys::Key{"slow_motion_seconds", "real seconds at a time scale below 1"},
    RideSummaryKeys::Key{"interstitials_requested", "interstitials the ads SDK showed or refused"},
    // On-screen buttons and riding displays; the pedal bikes.
    RideSummaryKeys::Key{"hud_frames_drawn", "frames in which a speed, gear or nitrous display was written"},
    RideSummaryKeys::Key{"touch_presses", "touches that came down on the screen"},
    RideSummaryKeys::Key{"nitrous_used", "seconds of nitrous boost"},
    RideSummaryKeys::Key{"pedal_crashes", "pedal-bike crashes, across the park's restarts"},
    RideSummaryKeys::Key{"pedal_recoveries", "pedal-bike crashes stood up again with F"},
    // Sound and effects.
    RideSummaryKeys::Key{"audio_sources_peak", "the most audio sources there were at once"},
    RideSummaryKeys::Key{"skid_marks_laid", "skid marks the bikes laid"},
    RideSummaryKeys::Key{"particles_peak", "the most particles alive at once (smoke, sparks)"},
    // The junctions.
    RideSummaryKeys::Key{"traffic_stopped_at_red", "traffic cars that came to a stop held at a red light"},
    RideSummaryKeys::Key{"traffic_destroyed", "traffic cars destroyed (flipped far from the player)"},
    RideSummaryKeys::Key{"signal_cycles", "turns the junction's signal cycler gave"},
    // The test track's car.
    RideSummaryKeys::Key{"car_distance_m", "metres on the car's odometer"},
    RideSummaryKeys::Key{"car_top_speed_kmh", "the car's highest speed, km/h"},
    RideSummaryKeys::Key{"car_fuel_used_l", "litres of fuel the car burnt"},
    RideSummaryKeys::Key{"nitro_pickups", "nitro pickups the car took"},
    RideSummaryKeys::Key{"surfaces_driven", "the surface presets its wheels touched, by name"},
    // With --audio.
    RideSummaryKeys::Key{"audio_file_seconds", "the WAV's length, s"},
    RideSummaryKeys::Key{"audio_peak_dbfs", "its loudest sample, dB below full scale"},
    RideSummaryKeys::Key{"audio_clipped_samples", "samples beyond full scale, clamped"},
    RideSummaryKeys::Key{"audio_peak_voices", "the most sounds mixed at once"},
    // The rider that follows the road, after a scene's programme.
    RideSummaryKeys::Key{"road_rider_distance_m", "metres the road rider rode"},
    RideSummaryKeys::Key{"road_rider_worst_offset_m", "the farthest it strayed beyond the edges of its lanes, m"},
    RideSummaryKeys::Key{"road_rider_overtakes", "cars it overtook"},
    RideSummaryKeys::Key{"road_rider_restarts", "restarts it asked for after a crash"},
    RideSummaryKeys::Key{"road_rider_red_light_stops", "times it stopped at a red light"},
    // The world's floor.
    RideSummaryKeys::Key{"world_falls_player", "times the player's vehicle fell off the world and was restarted"},
    RideSummaryKeys::Key{"world_falls_traffic", "traffic cars that fell off the world, back in their pool"},
    RideSummaryKeys::Key{"world_falls_other", "other bodies that fell off the world, destroyed"},
    // Last.
    RideSummaryKeys::Key{"wrote", "the files the ride put in place"},
    RideSummaryKeys::Key{"state_hash", "a hash of the world after the last frame, which a replay repeats"},
};

}  // namespace

// The span points straight at the table, which lives as long as the program, so a caller may keep
// it. Its elements are const.
std::span<const RideSummaryKeys::Key> RideSummaryKeys::all() { return kKeys; }

// Walks the table until a name matches. The comparison is of the characters, not of pointers, and
// must match in full and in case: "wall_s" is found, while "wall", "Wall_s" and an empty name are
// not.
bool RideSummaryKeys::has(std::string_view name) {
    return std::any_of(kKeys.begin(), kKeys.end(), [name](const Key& key) { return name == key.name; });
}

// Works in two passes, because the column where the meanings start depends on the longest name,
// which is known only after the whole table has been looked at.
std::string RideSummaryKeys::describe() {
    std::size_t width = 0;
    // The longest name at present is "traffic_collisions_with_player", so width ends at 30. A
    // longer key widens the column by itself.
    for (const Key& key : kKeys) width = std::max(width, std::string_view(key.name).size());
    std::string text;
    for (const Key& key : kKeys) {
        text += "  ";
        text += key.name;
        // Pads up to two spaces past the longest name. With width 30, "scene" (5 characters) gets
        // 30 + 2 - 5 = 27 spaces and the longest name gets 2, so meanings start after 34
        // characters, the indent included. The unsigned subtraction cannot wrap, since width is
        // the maximum over these same names.
        text.append(width + 2 - std::string_view(key.name).size(), ' ');
        text += key.meaning;
        // The last row ends with a newline too, so a caller can print the text as it is.
        text += '\n';
    }
    return text;
}

}  // namespace lanesplit
