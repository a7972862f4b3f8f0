#include "app/console.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "app/command_line.h"
#include "app/game_app.h"
#include "app/object_json.h"
#include "engine/assets/sprite.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/input/app_signals.h"
#include "engine/input/haptics.h"
#include "engine/input/pointer_event.h"
#include "engine/input/tap_router.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/ui/event_system.h"

namespace orv {

using nlohmann::json;

namespace {

// A command's own failure: becomes {"ok": false, "error": ...}.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Words separated by white space; a word in double quotes is one argument, spaces included
// (`get "/Main Camera" Camera`). A quote left open is an error, not a guess.
std::vector<std::string> Split(std::string_view line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (i < line.size()) {
    if (space(line[i])) {
      ++i;
      continue;
    }
    std::string word;
    while (i < line.size() && !space(line[i])) {
      if (line[i] != '"') {
        word += line[i++];
        continue;
      }
      const std::size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) throw CommandError("a double quote is not closed");
      word.append(line.substr(i + 1, close - i - 1));
      i = close + 1;
    }
    out.push_back(std::move(word));
  }
  return out;
}

void NeedArgs(const std::vector<std::string>& args, std::size_t min, std::size_t max,
              const char* usage) {
  if (args.size() - 1 < min || args.size() - 1 > max)
    throw CommandError(std::string("usage: ") + usage);
}

int ToInt(const std::string& s, const char* what) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size())
    throw CommandError(std::string(what) + " must be an integer");
  return v;
}

double ToNumber(const std::string& s, const char* what) {
  try {
    std::size_t used = 0;
    const double v = std::stod(s, &used);
    if (used == s.size() && std::isfinite(v)) return v;
  } catch (const std::exception&) {
  }
  throw CommandError(std::string(what) + " must be a number");
}

GameObject* Resolve(Engine& engine, const std::string& path) {
  GameObject* go = engine.FindPath(path, true);
  if (!go) throw CommandError("no object at " + path);
  return go;
}

}  // namespace

std::string Console::Execute(std::string_view line) {
  json answer;
  try {
    const Args args = Split(line);
    if (args.empty()) throw CommandError("empty command");
    answer = Dispatch(args);
    answer["ok"] = true;
  } catch (const CommandError& e) {
    answer = json{{"ok", false}, {"error", e.what()}};
  } catch (const std::exception& e) {
    answer = json{{"ok", false}, {"error", std::string("internal: ") + e.what()}};
  }
  return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

json Console::Dispatch(const Args& args) {
  const std::string& c = args[0];
  if (c == "frames") return Frames(args);
  if (c == "tap") return Tap(args);
  if (c == "tap-at") return TapAt(args);
  if (c == "drag") return Drag(args);
  if (c == "wheel") return Wheel(args);
  if (c == "click") return Click(args);
  if (c == "get") return Get(args);
  if (c == "find") return Find(args, false);
  if (c == "find-type") return Find(args, true);
  if (c == "prefs") return Prefs();
  if (c == "set-pref") return SetPref(args);
  if (c == "del-pref") return DelPref(args);
  if (c == "sounds") return Sounds();
  if (c == "log") return LogLines();
  if (c == "haptics") return HapticPulses();
  if (c == "time-scale") return TimeScale(args);
  if (c == "screen") return ScreenSize(args);
  if (c == "reload") return Reload();
  if (c == "back") {
    AppSignals::Of(app_.engine()).PushBack();
    return json::object();
  }
  if (c == "focus") {
    NeedArgs(args, 1, 1, "focus 0|1");
    AppSignals::Of(app_.engine()).SetFocused(ToInt(args[1], "0|1") != 0);
    return json::object();
  }
  if (c == "screenshot") return Screenshot(args);
  if (c == "render") return RenderFigures();
  if (c == "ads") return Ads(args);
  if (c == "quit") {
    quit_ = true;
    return json::object();
  }
  throw CommandError("unknown command '" + c + "'");
}

json Console::Frames(const Args& args) {
  NeedArgs(args, 1, 2, "frames N [DT]");
  const int n = ToInt(args[1], "N");
  if (n < 0 || n > 1000000) throw CommandError("N must be between 0 and 1000000");
  const double dt = args.size() > 2 ? ToNumber(args[2], "DT") : 1.0 / 60.0;
  if (dt < 0 || dt > 10) throw CommandError("DT must be between 0 and 10 seconds");
  for (int i = 0; i < n && !app_.contentBroken(); ++i) app_.Step(dt);
  const TimeState& t = app_.engine().time();
  return json{{"frame", t.frameCount}, {"time", t.time}, {"realtime", t.realtimeSinceStartup}};
}

json Console::Tap(const Args& args) {
  NeedArgs(args, 1, 1, "tap PATH");
  GameObject* go = Resolve(app_.engine(), args[1]);
  TapRouter* router = TapRouter::Of(app_.engine());
  std::string error;
  if (!router || !router->TapObject(go, &error))
    throw CommandError(error.empty() ? "cannot tap " + args[1] : error);
  return json::object();
}

json Console::TapAt(const Args& args) {
  NeedArgs(args, 2, 2, "tap-at X Y");
  TapRouter* router = TapRouter::Of(app_.engine());
  if (!router) throw CommandError("no input");
  router->TapAt(
      {static_cast<float>(ToNumber(args[1], "X")), static_cast<float>(ToNumber(args[2], "Y"))});
  return json::object();
}

// A finger pressed at (X1, Y1), moved in STEPS even steps to (X2, Y2) and lifted, all handled in
// the next frame.
json Console::Drag(const Args& args) {
  NeedArgs(args, 4, 5, "drag X1 Y1 X2 Y2 [STEPS]");
  TapRouter* router = TapRouter::Of(app_.engine());
  if (!router) throw CommandError("no input");
  const glm::vec2 from{ToNumber(args[1], "X1"), ToNumber(args[2], "Y1")};
  const glm::vec2 to{ToNumber(args[3], "X2"), ToNumber(args[4], "Y2")};
  const int steps = args.size() > 5 ? ToInt(args[5], "STEPS") : 10;
  if (steps < 1 || steps > 1000) throw CommandError("STEPS must be between 1 and 1000");
  const int finger = PointerEvent::FirstFinger;
  router->queue().PushDown(from, finger);
  for (int i = 1; i <= steps; ++i)
    router->queue().PushMove(from + (to - from) * (static_cast<float>(i) / steps), finger);
  router->queue().PushUp(to, finger);
  return json::object();
}

// Mouse-wheel steps at (X, Y): DY > 0 rolls away from the player (towards the top of a list).
json Console::Wheel(const Args& args) {
  NeedArgs(args, 3, 3, "wheel X Y DY");
  TapRouter* router = TapRouter::Of(app_.engine());
  if (!router) throw CommandError("no input");
  router->queue().PushWheel({ToNumber(args[1], "X"), ToNumber(args[2], "Y")},
                            {0, ToNumber(args[3], "DY")});
  return json::object();
}

json Console::Click(const Args& args) {
  NeedArgs(args, 1, 1, "click PATH");
  GameObject* go = Resolve(app_.engine(), args[1]);
  std::string error;
  if (!ClickObject(go, &error))
    throw CommandError(error.empty() ? args[1] + " is not clickable" : error);
  return json::object();
}

json Console::Get(const Args& args) {
  NeedArgs(args, 1, 2, "get PATH [TYPE[.FIELD]]");
  GameObject* go = Resolve(app_.engine(), args[1]);
  if (args.size() == 2) return json{{"object", ObjectToJson(*go)}};
  const std::string& spec = args[2];
  const std::size_t dot = spec.find('.');
  const std::string type = spec.substr(0, dot);
  Component* c = FindComponentByName(*go, type);
  if (!c) throw CommandError(args[1] + " has no component " + type);
  json fields = ComponentToJson(*c);
  if (dot == std::string::npos) return json{{"component", fields}};
  // A field name, else a name from the component's run-time state.
  const std::string field = spec.substr(dot + 1);
  if (field != "state" && fields.contains(field)) return json{{"value", fields[field]}};
  if (fields.contains("state") && fields["state"].contains(field))
    return json{{"value", fields["state"][field]}};
  throw CommandError(type + " has no field " + field);
}

json Console::Find(const Args& args, bool byType) {
  NeedArgs(args, 1, 1, byType ? "find-type TYPE" : "find TAG");
  json paths = json::array();
  if (byType && !TypeRegistry::Find(args[1]))
    throw CommandError("unknown component type " + args[1]);
  app_.engine().ForEachObject([&](GameObject* go) {
    if (!go->activeInHierarchy()) return;
    if (byType ? FindComponentByName(*go, args[1]) != nullptr : go->tag() == args[1])
      paths.push_back(go->Path());
  });
  return json{{"paths", paths}};
}

json Console::Prefs() {
  json all = json::object();
  for (const auto& e : PlayerPrefs::Store().All()) {
    if (e.isString)
      all[e.key] = e.stringValue;
    else
      all[e.key] = e.intValue;
  }
  return json{{"prefs", all}};
}

json Console::SetPref(const Args& args) {
  if (args.size() < 4) throw CommandError("usage: set-pref KEY int|string VALUE");
  const std::string& key = args[1];
  if (args[2] == "int") {
    NeedArgs(args, 3, 3, "set-pref KEY int VALUE");
    PlayerPrefs::SetInt(key, ToInt(args[3], "VALUE"));
  } else if (args[2] == "string") {
    // The value is the rest of the line after the kind, spaces included.
    std::string value = args[3];
    for (std::size_t i = 4; i < args.size(); ++i) value += " " + args[i];
    PlayerPrefs::SetString(key, value);
  } else {
    throw CommandError("the kind must be int or string");
  }
  PlayerPrefs::Save();
  return json::object();
}

json Console::DelPref(const Args& args) {
  NeedArgs(args, 1, 1, "del-pref KEY");
  PlayerPrefs::DeleteKey(args[1]);
  PlayerPrefs::Save();
  return json::object();
}

json Console::Sounds() {
  json out = json::array();
  for (const SoundLogEntry& s : TakeSoundLog(app_.engine()))
    out.push_back({{"name", s.name},
                   {"volume", s.volume},
                   {"pitch", s.pitch},
                   {"voice", s.voice},
                   {"time", s.time}});
  return json{{"sounds", out}};
}

json Console::LogLines() { return json{{"lines", Log::TakeLines()}}; }

// Every pulse asked for, whether or not this platform can feel it.
json Console::HapticPulses() {
  const HapticsState& haptics = Haptics::Of(app_.engine());
  json recent = json::array();
  for (const HapticPulse& p : haptics.recent())
    recent.push_back({{"ms", p.milliseconds}, {"strength", p.strength}, {"frame", p.frame}});
  return json{{"backend", haptics.backendName()}, {"pulses", haptics.pulses()}, {"recent", recent}};
}

json Console::TimeScale(const Args& args) {
  NeedArgs(args, 0, 1, "time-scale [S]");
  if (args.size() == 2) {
    const double s = ToNumber(args[1], "S");
    if (s < 0 || s > 100) throw CommandError("S must be between 0 and 100");
    Time::SetTimeScale(static_cast<float>(s));
  }
  return json{{"value", Time::timeScale()}};
}

json Console::ScreenSize(const Args& args) {
  NeedArgs(args, 2, 3, "screen W H [X,Y,W,H]");
  const int w = ToInt(args[1], "W");
  const int h = ToInt(args[2], "H");
  if (w < 1 || h < 1 || w > 8192 || h > 8192)
    throw CommandError("W and H must be between 1 and 8192");
  ScreenRect safe{0, 0, static_cast<float>(w), static_cast<float>(h)};
  if (args.size() == 4 && !ParseRect(args[3], safe))
    throw CommandError("the safe area is X,Y,W,H in pixels");
  app_.backend().Resize(w, h);
  Screen::SetSafeArea(safe);
  return json{{"width", Screen::width()}, {"height", Screen::height()}};
}

json Console::Reload() {
  app_.engine().LoadScene(app_.engine().activeSceneIndex());
  return json::object();
}

// What the last frame cost the renderer: lets a bot check in a window that the batching and the
// layer of unchanged world draws are at work.
json Console::RenderFigures() {
  RenderSystem* rs = RenderSystem::Of(app_.engine());
  if (!rs) throw CommandError("no renderer");
  if (!rs->drawsEveryFrame()) rs->DrawNow();  // --draw-when-asked: this is the asking
  const RenderStats& s = rs->stats();
  return json{{"drawCalls", s.drawCalls},
              {"quads", s.quads},
              {"culled", s.culled},
              {"unseen", s.unseen},
              {"layered", s.layered},
              {"layerDrawn", s.layerDrawn},
              {"layerRepaired", s.layerRepaired}};
}

json Console::Screenshot(const Args& args) {
  NeedArgs(args, 1, 1, "screenshot FILE");
  // Never over the store the game is saving to, nor over another of its outputs.
  if (std::string conflict = app_.OutputConflict(args[1], "screenshot"); !conflict.empty())
    throw CommandError(conflict);
  RenderSystem* rs = RenderSystem::Of(app_.engine());
  Image image;
  if (!rs || !rs->Capture(image)) throw CommandError("the renderer cannot read back");
  std::string error;
  if (!SavePng(args[1], image, &error)) throw CommandError("cannot write the screenshot: " + error);
  return json{{"path", args[1]}, {"width", image.width}, {"height", image.height}};
}

// `ads`: the SDK's settings and what it has on screen; `ads NAME VALUE` changes one setting
// (taking effect from the SDK's next step: a load already under way keeps its outcome).
json Console::Ads(const Args& args) {
  NeedArgs(args, 0, 2, "ads [NAME VALUE]");
  ads::AdsSdk* sdk = app_.ads();
  if (!sdk) throw CommandError("no advertising SDK in this run");
  if (args.size() == 2) throw CommandError("usage: ads [NAME VALUE]");
  if (args.size() == 3) {
    std::string error;
    if (!sdk->Set(args[1], args[2], error)) throw CommandError(error);
  }
  json settings = json::object();
  for (const auto& [name, value] : sdk->settings().List()) settings[name] = value;
  const ads::AdScreen screen = sdk->Screen();
  const char* cards[] = {"none", "interstitial", "rewarded"};
  const char* forms[] = {"none", "consent", "privacyOptions"};
  return json{{"settings", settings},
              {"screen",
               {{"banner", screen.bannerShown},
                {"card", cards[static_cast<int>(screen.card)]},
                {"cardRemaining", screen.cardRemaining},
                {"cardCanClose", screen.cardCanClose},
                {"rewardEarned", screen.rewardEarned},
                {"form", forms[static_cast<int>(screen.form)]}}},
              {"initialized", sdk->initialized()},
              {"requests",
               {{"consentUpdates", sdk->counts().consentUpdates},
                {"initializations", sdk->counts().initializations},
                {"bannerLoads", sdk->counts().bannerLoads},
                {"interstitialLoads", sdk->counts().interstitialLoads},
                {"rewardedLoads", sdk->counts().rewardedLoads}}}};
}

}  // namespace orv
