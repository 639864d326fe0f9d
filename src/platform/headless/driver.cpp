#include "platform/headless/driver.h"

#include <cmath>
#include <iostream>
#include <sstream>

#include "platform/render/scene_renderer.h"

namespace tb {

namespace {

double rounded(double v) { return std::round(v * 1000) / 1000; }

nlohmann::json dumpNode(const DisplayObject& o, bool parentShown) {
    const bool shown = parentShown && o.isVisible && o.alpha > 0;
    const Bounds b = o.contentBounds();
    nlohmann::json n = {
        {"type", objectTypeName(o.type())},
        {"name", o.name},
        {"image", o.imagePath},
        {"text", o.text()},
        {"x", rounded(o.x)},
        {"y", rounded(o.y)},
        {"rotation", rounded(o.rotation)},
        {"xScale", rounded(o.xScale)},
        {"yScale", rounded(o.yScale)},
        {"alpha", rounded(o.alpha)},
        {"visible", shown},
        {"bounds", {rounded(b.xMin), rounded(b.yMin), rounded(b.xMax), rounded(b.yMax)}},
    };
    nlohmann::json kids = nlohmann::json::array();
    for (const auto& c : o.children()) kids.push_back(dumpNode(*c, shown));
    n["children"] = std::move(kids);
    return n;
}

nlohmann::json error(const std::string& message) { return {{"error", message}}; }

}  // namespace

nlohmann::json dumpTree(const DisplayObject& root) { return dumpNode(root, true); }

HeadlessDriver::HeadlessDriver(Platform& platform, std::function<nlohmann::json()> gameState)
    : platform_(platform), gameState_(std::move(gameState)) {}

void HeadlessDriver::advance(double ms) {
    // Frame times are whole multiples of the frame length, so no error builds up.
    const double target = platform_.now() + ms;
    while (platform_.now() + 1e-6 < target) platform_.runFrame((platform_.frameCount() + 1) * kFrameMs);
}

nlohmann::json HeadlessDriver::state() const {
    nlohmann::json s = gameState_ ? gameState_() : nlohmann::json::object();
    s["contentScale"] = platform_.screen().contentScale;
    s["imageSuffix"] = platform_.screen().imageSuffix;
    s["timeMs"] = rounded(platform_.now());
    s["frame"] = platform_.frameCount();
    const auto& alert = platform_.alerts.open();
    s["alert"] = alert ? nlohmann::json{{"title", alert->title}, {"message", alert->message}, {"buttons", alert->buttons}}
                       : nlohmann::json(nullptr);
    return s;
}

bool HeadlessDriver::execute(const std::string& rawLine, std::ostream& out) {
    std::string line = rawLine.substr(0, rawLine.find('#'));
    std::istringstream in(line);
    std::string command;
    if (!(in >> command)) return true;
    auto reply = [&](const nlohmann::json& j) { out << j.dump() << "\n" << std::flush; };

    if (command == "advance") {
        double ms = 0;
        if (!(in >> ms) || ms < 0) return reply(error("advance needs a time in ms")), true;
        advance(ms);
    } else if (command == "touch") {
        std::string phaseName;
        double x = 0, y = 0;
        int id = 1;
        TouchPhase phase;
        if (!(in >> phaseName >> x >> y) || !parseTouchPhase(phaseName, phase))
            return reply(error("touch needs PHASE X Y [ID]")), true;
        in >> id;
        platform_.touch.deliver(id, phase, x, y, platform_.now());
    } else if (command == "wheel") {
        WheelEvent wheel;
        std::string modifier;
        if (!(in >> wheel.dx >> wheel.dy)) return reply(error("wheel needs DX DY [shift]")), true;
        if (in >> modifier) {
            if (modifier != "shift") return reply(error("wheel needs DX DY [shift]")), true;
            wheel.shift = true;
        }
        platform_.events.deliverWheel(wheel);
    } else if (command == "key") {
        KeyEvent key;
        if (!(in >> key.phase >> key.keyName) || (key.phase != "down" && key.phase != "up"))
            return reply(error("key needs PHASE NAME [CODE]")), true;
        in >> key.nativeKeyCode;
        platform_.events.deliverKey(key);
    } else if (command == "alert") {
        int button = 0;
        if (!(in >> button) || !platform_.alerts.answer(button)) reply(error("no open alert with that button"));
    } else if (command == "dump") {
        reply(dumpTree(*platform_.stage));
    } else if (command == "state") {
        reply(state());
    } else if (command == "audio") {
        reply(platform_.audio.takeLog());
    } else if (command == "urls") {
        reply(platform_.alerts.takeOpenedURLs());
    } else if (command == "screenshot") {
        std::string file;
        if (!(in >> file)) return reply(error("screenshot needs a file")), true;
        auto picture = platform_.captureScreen();
        if (!picture || !savePng(*picture, file)) reply(error("could not write " + file));
    } else if (command == "quit") {
        return false;
    } else {
        reply(error("unknown command: " + command));
    }
    return true;
}

void HeadlessDriver::run(std::istream& in, std::ostream& out) {
    std::string line;
    while (std::getline(in, line))
        if (!execute(line, out)) return;
}

}  // namespace tb
