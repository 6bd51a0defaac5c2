/*
 * Builds the telemetry CSV and its help text from one constant table, whose entries pair a
 * column's name and meaning with a function that appends its value. The header, the rows and the
 * help walk that table in the same order, so a column added, moved or removed there changes all
 * three together. Nothing is kept between calls; a row lives in the caller's string.
 */
#include "app/TelemetryColumns.h"

#include <algorithm>
#include <cstring>

#include "app/CsvNumbers.h"
#include "bike/BikeController.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

namespace {

using csv::put;
using csv::putFixed4;

// Null when the bike has no such collider; the columns test for it and write 0, so a row keeps its
// number of fields.
const WheelCollider* front(const BikeController& bike) { return bike.coll_frontWheel.get(); }
const WheelCollider* rear(const BikeController& bike) { return bike.coll_rearWheel.get(); }
// Reads the marker transform, not the rigid body's own centre of mass, which follows only when
// BikeController syncs it.
Vector3 marker(const BikeController& bike) { return bike.CoM ? bike.CoM->localPosition() : Vector3::zero(); }

using B = const BikeController&;

// The lambdas capture nothing, which is what lets them convert to the plain function pointer in
// Column. Names go into the header unquoted, so they must hold no comma.
constexpr TelemetryColumns::Column kColumns[] = {
    {"time", "game time, s", [](std::string& r, B, double t) { putFixed4(r, t); }},
    {"x", "the bike's world position x, m", [](std::string& r, B b, double) { put(r, b.transform().position().x); }},
    {"y", "world position y (up), m", [](std::string& r, B b, double) { put(r, b.transform().position().y); }},
    {"z", "world position z, m", [](std::string& r, B b, double) { put(r, b.transform().position().z); }},
    {"speed_kmh", "bikeSpeed, km/h", [](std::string& r, B b, double) { put(r, b.bikeSpeed); }},
    {"rpm", "EngineRPM", [](std::string& r, B b, double) { put(r, b.EngineRPM); }},
    {"gear", "engaged gear, from 1", [](std::string& r, B b, double) { put(r, b.CurrentGear + 1); }},
    {"crashed", "1 while crashed, else 0", [](std::string& r, B b, double) { put(r, b.crashed ? 1 : 0); }},
    {"pitch", "the bike's local Euler angle x, degrees 0 to 360",
     [](std::string& r, B b, double) { put(r, b.transform().localEulerAngles().x); }},
    {"yaw", "local Euler angle y, degrees 0 to 360",
     [](std::string& r, B b, double) { put(r, b.transform().localEulerAngles().y); }},
    {"roll", "local Euler angle z, degrees 0 to 360",
     [](std::string& r, B b, double) { put(r, b.transform().localEulerAngles().z); }},
    {"steer_deg", "front wheel steer angle, degrees",
     [](std::string& r, B b, double) { put(r, front(b) ? front(b)->steerAngle : 0.0f); }},
    {"front_brake", "front wheel brake torque, N m",
     [](std::string& r, B b, double) { put(r, front(b) ? front(b)->brakeTorque : 0.0f); }},
    {"rear_motor", "rear wheel motor torque, N m",
     [](std::string& r, B b, double) { put(r, rear(b) ? rear(b)->motorTorque : 0.0f); }},
    {"rear_brake", "rear wheel brake torque, N m",
     [](std::string& r, B b, double) { put(r, rear(b) ? rear(b)->brakeTorque : 0.0f); }},
    {"rear_side_stiffness", "rear wheel sideways friction stiffness",
     [](std::string& r, B b, double) { put(r, rear(b) ? rear(b)->sidewaysFriction.stiffness : 0.0f); }},
    {"front_side_stiffness", "front wheel sideways friction stiffness",
     [](std::string& r, B b, double) { put(r, front(b) ? front(b)->sidewaysFriction.stiffness : 0.0f); }},
    {"front_in_air", "1 while the front wheel's ground ray misses, else 0",
     [](std::string& r, B b, double) { put(r, b.frontWheelInAir() ? 1 : 0); }},
    {"com_x", "centre-of-mass marker's local position x, m", [](std::string& r, B b, double) { put(r, marker(b).x); }},
    {"com_y", "centre-of-mass marker's local position y, m", [](std::string& r, B b, double) { put(r, marker(b).y); }},
    {"com_z", "centre-of-mass marker's local position z, m", [](std::string& r, B b, double) { put(r, marker(b).z); }},
};

}  // namespace

std::span<const TelemetryColumns::Column> TelemetryColumns::all() { return kColumns; }

std::string TelemetryColumns::header() {
    std::string names;
    for (const Column& column : kColumns) {
        // The comma goes before each name but the first, so none trails at the end.
        if (!names.empty()) names += ',';
        names += column.name;
    }
    return names;
}

void TelemetryColumns::writeRow(std::string& row, const BikeController& bike, double time) {
    row.clear();
    for (const Column& column : kColumns) {
        column.write(row, bike, time);
        row += ',';
    }
    // Each column left a comma behind it, so the last one becomes the line end: "a,b," turns into
    // "a,b" and a newline. This relies on the table having at least one column.
    row.back() = '\n';
}

std::string TelemetryColumns::describe() {
    std::size_t width = 0;
    for (const Column& column : kColumns) width = std::max(width, std::strlen(column.name));
    std::string text;
    for (const Column& column : kColumns) {
        text += "  ";
        text += column.name;
        // Pads to two spaces past the longest name: with a width of 20, "x" gets 21 spaces and a
        // 20-letter name gets 2.
        text.append(width + 2 - std::strlen(column.name), ' ');
        text += column.meaning;
        text += '\n';
    }
    return text;
}

}  // namespace lanesplit
