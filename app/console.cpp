/*
 * Runs text commands against the live game and answers each with one line of JSON. Execute splits
 * the line into words, Dispatch finds the row with that name and has it check the words, and the
 * row's handler then acts on the engine, the input queue, the preferences or the ads SDK. The
 * argument text of a row serves as both help and grammar: ShapeOf reads the allowed counts,
 * choices and number names out of it. Handlers therefore index their arguments without counting
 * them again, except where a row leaves some open. Failures travel as exceptions up to Execute,
 * which turns them into an answer.
 */
#include "app/console.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "app/command_line.h"
#include "app/game_app.h"
#include "app/object_json.h"
#include "engine/assets/sprite.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/input/app_signals.h"
#include "engine/input/haptics.h"
#include "engine/input/pointer_event.h"
#include "engine/input/tap_router.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/ui/event_system.h"
#include "progress/save_system.h"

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
    // A word ends only at white space outside quotes, so quoted and plain pieces join: a"b c"d is
    // the single argument ab cd. An empty pair of quotes still yields an argument, an empty one.
    // There is no escape, so a double quote can't itself be part of a word.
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

// Accepts only a complete decimal integer that fits an int. Trailing characters, a leading plus
// sign and overflow all end in the same CommandError, with `what` naming the argument.
int ToInt(const std::string& s, const char* what) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size())
    throw CommandError(std::string(what) + " must be an integer from -2147483648 to 2147483647");
  return v;
}

// stod throws on text without a number and on values out of range; the empty catch lets both reach
// the one error below. Comparing `used` with the length refuses trailing characters such as "3px",
// and isfinite refuses "inf" and "nan", which stod accepts.
double ToNumber(const std::string& s, const char* what) {
  try {
    std::size_t used = 0;
    const double v = std::stod(s, &used);
    if (used == s.size() && std::isfinite(v)) return v;
  } catch (const std::exception&) {
  }
  throw CommandError(std::string(what) + " must be a number");
}

// A command's arguments as its row spells them: the words always given, then the groups that may
// be left out (each all or nothing), and whether the last word takes the rest of the line.
struct Shape {
  std::vector<std::string> words;   // in order, required ones first
  // For "N [DT]" this is {1, 2}, and for "[NAME VALUE]" it is {0, 2}: one of the two words alone
  // does not fit.
  std::vector<std::size_t> counts;  // how many arguments may be given, fewest first
  bool rest = false;
};

// Splits at spaces outside brackets: "PATH [TYPE[.FIELD]]" is two parts.
std::vector<std::string_view> Parts(std::string_view text) {
  std::vector<std::string_view> out;
  int depth = 0;
  std::size_t start = 0;
  // The loop goes one step past the last character so that the final part is closed like the
  // others; the size test comes first and keeps text[i] in range.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || (text[i] == ' ' && depth == 0)) {
      // Skips empty parts, so empty text gives no parts and doubled spaces do no harm.
      if (i > start) out.push_back(text.substr(start, i - start));
      start = i + 1;
    } else if (text[i] == '[') {
      ++depth;
    } else if (text[i] == ']') {
      --depth;
    }
  }
  return out;
}

// Turns a row's argument text into a Shape. "X1 Y1 X2 Y2 [STEPS]" gives five words and the counts
// {4, 5}. In "W H [X,Y,W,H]" the bracket holds no space, so it is one word and the counts are {2,
// 3}.
Shape ShapeOf(std::string_view arguments) {
  Shape shape;
  std::size_t count = 0;
  for (std::string_view part : Parts(arguments)) {
    if (part.front() == '[' && part.back() == ']') {
      // Recorded before the group's own words are added: this is how many arguments there are when
      // this group and those after it are left out. Optional groups must therefore come after the
      // required words.
      shape.counts.push_back(count);
      for (std::string_view word : Parts(part.substr(1, part.size() - 2))) {
        shape.words.emplace_back(word);
        ++count;
      }
    } else {
      shape.words.emplace_back(part);
      ++count;
    }
  }
  shape.counts.push_back(count);
  // The dots are cut off so that the word matches its plain name, as in usage errors and the
  // number bounds: "VALUE..." is kept as "VALUE".
  if (!shape.words.empty() && shape.words.back().ends_with("...")) {
    shape.rest = true;
    shape.words.back().resize(shape.words.back().size() - 3);
  }
  return shape;
}

// Gives "int" and "string" for "int|string", and nothing for a word without a bar, which Check
// takes as no restriction. The results are views into `word`, so the text behind it must outlive
// them.
std::vector<std::string_view> Choices(std::string_view word) {
  std::vector<std::string_view> out;
  if (word.find('|') == std::string_view::npos) return out;
  std::size_t start = 0;
  for (std::size_t bar; (bar = word.find('|', start)) != std::string_view::npos; start = bar + 1)
    out.push_back(word.substr(start, bar - start));
  out.push_back(word.substr(start));
  return out;
}

std::string Number(double v) {
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  std::string text = std::to_string(v);
  text.erase(text.find_last_not_of('0') + 1);
  return text;
}

// The paths of the active objects with the tag, or with a component of the type.
json FindObjects(Engine& engine, const std::string& what, bool byType) {
  json paths = json::array();
  // Inactive objects are passed over, including those switched off through a parent. No match
  // gives an empty list, not an error.
  engine.ForEachObject([&](GameObject* go) {
    if (!go->activeInHierarchy()) return;
    if (byType ? FindComponentByName(*go, what) != nullptr : go->tag() == what)
      paths.push_back(go->Path());
  });
  return json{{"paths", paths}};
}

// Throws instead of returning null, so handlers can use the result at once.
GameObject* Resolve(Engine& engine, const std::string& path) {
  GameObject* go = engine.FindPath(path, true);
  if (!go) throw CommandError("no object at " + path);
  return go;
}

}  // namespace

std::string ConsoleCommand::Usage() const {
  return arguments.empty() ? std::string(name) : std::string(name) + " " + std::string(arguments);
}

std::string ConsoleCommand::Check(const std::vector<std::string>& args) const {
  const Shape shape = ShapeOf(arguments);
  // args[0] is the command's name and is not counted. It must be present, or this subtraction
  // would wrap around.
  const std::size_t given = args.size() - 1;
  bool fits = false;
  // The count must equal one of the allowed ones; a row whose last word takes the rest also admits
  // more. The next line then demands that the rest has at least one word: set-pref has the single
  // count 3, so 5 arguments fit and 2 do not.
  for (std::size_t n : shape.counts) fits = fits || given == n || (shape.rest && given > n);
  if (shape.rest && given < shape.counts.back()) fits = false;
  if (!fits) return "usage: " + Usage();
  // Bounded by both lengths: optional words may not have been given, and the extra words of a rest
  // argument have no word in the row to be checked against.
  for (std::size_t i = 0; i < given && i < shape.words.size(); ++i) {
    const std::string& word = shape.words[i];
    const std::vector<std::string_view> choices = Choices(word);
    if (!choices.empty() &&
        std::find(choices.begin(), choices.end(), args[i + 1]) == choices.end()) {
      std::string list;
      for (std::string_view c : choices) list += (list.empty() ? "" : " or ") + std::string(c);
      return "'" + args[i + 1] + "' is not " + list + " (usage: " + Usage() + ")";
    }
    // Bounds are found by the word's name, so a name in `numbers` must be spelled exactly as in
    // `arguments`; otherwise the number goes unchecked here.
    for (const ConsoleNumber& number : numbers) {
      if (number.name != word) continue;
      const std::string range = std::string(number.integer ? "an integer" : "a number") + " from " +
                                Number(number.min) + " to " + Number(number.max);
      const std::string& text = args[i + 1];
      double v = 0;
      // An integer may not contain a point or an exponent, even when its value is whole: "1e3" is
      // refused here with the range, instead of later by ToInt, which can't read that form.
      const bool whole = number.integer ? text.find_first_of(".eE") == std::string::npos : true;
      // isfinite is needed beside the bounds because a NaN compares false with both of them and
      // would slip through.
      if (!ParseDouble(text, v) || !std::isfinite(v) || !whole || v < number.min || v > number.max)
        return word + " must be " + range + " (usage: " + Usage() + ")";
    }
  }
  return {};
}

// The commands, in the order `help` lists them. An argument named in `numbers` is checked
// against its bounds before the handler runs, as are the count and the choice words.
std::span<const ConsoleCommand> Console::Commands() {
  constexpr double Far = 1e6;  // engine pixels: far beyond any screen
  // Built on the first call and never changed, so the returned span stays valid until the program
  // ends. A new command needs its row here as well as its handler; Check, `help` and Dispatch then
  // pick it up from the row.
  static const std::vector<ConsoleCommand> commands{
      {"help",
       "[COMMAND]",
       "the commands: `commands` lists each one's `name`, `usage` and `answers`",
       {},
       &Console::Help},
      {"frames",
       "N [DT]",
       "runs N frames of DT seconds (default 1/60); answers `frame`, `time`, `realtime`",
       {{"N", true, 0, 1000000}, {"DT", false, 0, 10}},
       &Console::Frames},
      {"tap", "PATH", "taps a board object (a circle) as a finger on it would", {}, &Console::Tap},
      {"tap-at",
       "X Y",
       "a finger tap at engine pixels (origin bottom-left), handled next frame",
       {{"X", false, -Far, Far}, {"Y", false, -Far, Far}},
       &Console::TapAt},
      {"click",
       "PATH",
       "clicks a UI object (a button, a card) as a finger on it would",
       {},
       &Console::Click},
      {"drag",
       "X1 Y1 X2 Y2 [STEPS]",
       "a finger pressed at X1 Y1, moved in STEPS steps (default 10) and lifted, handled next "
       "frame",
       {{"X1", false, -Far, Far},
        {"Y1", false, -Far, Far},
        {"X2", false, -Far, Far},
        {"Y2", false, -Far, Far},
        {"STEPS", true, 1, 1000}},
       &Console::Drag},
      {"wheel",
       "X Y DY",
       "mouse-wheel steps at X Y (DY > 0 scrolls towards the top of a list)",
       {{"X", false, -Far, Far}, {"Y", false, -Far, Far}, {"DY", false, -1000, 1000}},
       &Console::Wheel},
      {"get",
       "PATH [TYPE[.FIELD]]",
       "`object` (name, tag, components, children), or `component` (its fields and its run-time "
       "`state`), or one field's `value`",
       {},
       &Console::Get},
      {"find", "TAG", "`paths` of the active objects with that tag", {}, &Console::Find},
      {"find-type",
       "TYPE",
       "`paths` of the active objects with a component of that type",
       {},
       &Console::FindType},
      {"prefs",
       "",
       "`prefs`: every key of the preference store and its value",
       {},
       &Console::Prefs},
      {"set-pref",
       "KEY int|string VALUE...",
       "stores a value and saves (a string is the rest of the line); the game's own keys keep "
       "their bounds",
       {},
       &Console::SetPref},
      {"del-pref", "KEY", "deletes a key and saves", {}, &Console::DelPref},
      {"sounds",
       "",
       "`sounds` played since the last call (name, volume, pitch, voice, time)",
       {},
       &Console::Sounds},
      {"log",
       "",
       "`lines` logged since the last call (warnings and errors also go to stderr)",
       {},
       &Console::LogLines},
      {"haptics",
       "",
       "the haptics `backend`, the `pulses` asked for and the `recent` ones",
       {},
       &Console::HapticPulses},
      {"time-scale",
       "[S]",
       "sets the time scale (0 to 100); answers its `value`",
       {{"S", false, 0, 100}},
       &Console::TimeScale},
      {"screen",
       "W H [X,Y,W,H]",
       "resizes the screen, with a safe area; answers `width`, `height`",
       {{"W", true, 1, 8192}, {"H", true, 1, 8192}},
       &Console::ScreenSize},
      {"reload", "", "loads the game scene afresh", {}, &Console::Reload},
      {"ads",
       "[NAME VALUE]",
       "alone: the test ads' `settings`, what is on `screen`, whether the SDK is `initialized` "
       "and the `requests` it got; with NAME VALUE it changes that setting first",
       {},
       &Console::Ads},
      {"screenshot",
       "FILE",
       "saves the last frame as PNG; answers `path`, `width`, `height`",
       {},
       &Console::Screenshot},
      {"render",
       "",
       "the last frame's `drawCalls`, `quads`, `culled`, `unseen`, and the world draws `layered` "
       "from the cached layer of unchanged draws (`layerDrawn` when it was drawn anew, "
       "`layerRepaired` when mended in place)",
       {},
       &Console::RenderFigures},
      {"back", "", "the back key (Escape, Android back)", {}, &Console::Back},
      {"focus",
       "0|1",
       "the window loses (0) or regains (1) the player's attention",
       {},
       &Console::Focus},
      {"quit", "", "saves and ends the game", {}, &Console::Quit},
  };
  return commands;
}

std::string Console::Execute(std::string_view line) {
  json answer;
  try {
    const Args args = Split(line);
    if (args.empty()) throw CommandError("empty command");
    answer = Dispatch(args);
    // Handlers return JSON objects, empty ones when there is nothing to report, so that this key
    // can be added. An array here would throw and be reported as an internal error.
    answer["ok"] = true;
  } catch (const CommandError& e) {
    // This handler must stand before the one for std::exception, which CommandError derives from;
    // in the other order a user's mistake would be labelled internal. The assignment replaces the
    // whole answer, so nothing half built gets out.
    answer = json{{"ok", false}, {"error", e.what()}};
  } catch (const std::exception& e) {
    answer = json{{"ok", false}, {"error", std::string("internal: ") + e.what()}};
  }
  // An indent of -1 keeps the answer on one line, as the protocol needs; line breaks inside
  // strings are escaped. Invalid UTF-8, say from a path or a preference, is replaced rather than
  // thrown on, which matters because this call is outside the try.
  return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Relies on Execute having refused an empty line, since args[0] is read at once. Names must match
// exactly, including case, and Check runs before the handler because handlers count on it.
json Console::Dispatch(const Args& args) {
  for (const ConsoleCommand& command : Commands()) {
    if (command.name != args[0]) continue;
    if (std::string wrong = command.Check(args); !wrong.empty()) throw CommandError(wrong);
    return (this->*command.handler)(args);
  }
  throw CommandError("unknown command '" + args[0] + "' (help lists the commands)");
}

json Console::Help(const Args& args) {
  json list = json::array();
  for (const ConsoleCommand& command : Commands())
    if (args.size() == 1 || command.name == args[1])
      list.push_back(
          {{"name", command.name}, {"usage", command.Usage()}, {"answers", command.answers}});
  // The list can be empty only when a name was given and matched no row, so args[1] exists here.
  if (list.empty())
    throw CommandError("unknown command '" + args[1] + "' (help lists the commands)");
  return json{{"commands", list}};
}

json Console::Back(const Args&) {
  AppSignals::Of(app_.engine()).PushBack();
  return json::object();
}

json Console::Focus(const Args& args) {
  // Check has already limited the word to 0 or 1, so anything but "1" means 0.
  AppSignals::Of(app_.engine()).SetFocused(args[1] == "1");
  return json::object();
}

json Console::Quit(const Args&) {
  // Only raises the flag that quitRequested() reports, so this command still gets its answer
  // before the game ends.
  quit_ = true;
  return json::object();
}

json Console::Frames(const Args& args) {
  const int n = ToInt(args[1], "N");
  const double dt = args.size() > 2 ? ToNumber(args[2], "DT") : 1.0 / 60.0;
  // Stops early once the content is broken, so the `frame` in the answer may have advanced by less
  // than N. With N 0 nothing runs and the command just reads the clock.
  for (int i = 0; i < n && !app_.contentBroken(); ++i) app_.Step(dt);
  const TimeState& t = app_.engine().time();
  return json{{"frame", t.frameCount}, {"time", t.time}, {"realtime", t.realtimeSinceStartup}};
}

json Console::Tap(const Args& args) {
  GameObject* go = Resolve(app_.engine(), args[1]);
  TapRouter* router = TapRouter::Of(app_.engine());
  std::string error;
  // Without a router the test ends before the call and `error` stays empty, so the general message
  // is used; otherwise the router's own reason is preferred.
  if (!router || !router->TapObject(go, &error))
    throw CommandError(error.empty() ? "cannot tap " + args[1] : error);
  return json::object();
}

json Console::TapAt(const Args& args) {
  TapRouter* router = TapRouter::Of(app_.engine());
  if (!router) throw CommandError("no input");
  router->TapAt(
      {static_cast<float>(ToNumber(args[1], "X")), static_cast<float>(ToNumber(args[2], "Y"))});
  return json::object();
}

// A finger pressed at (X1, Y1), moved in STEPS even steps to (X2, Y2) and lifted, all handled in
// the next frame.
json Console::Drag(const Args& args) {
  TapRouter* router = TapRouter::Of(app_.engine());
  if (!router) throw CommandError("no input");
  const glm::vec2 from{ToNumber(args[1], "X1"), ToNumber(args[2], "Y1")};
  const glm::vec2 to{ToNumber(args[3], "X2"), ToNumber(args[4], "Y2")};
  const int steps = args.size() > 5 ? ToInt(args[5], "STEPS") : 10;
  // The press, the moves and the lift carry the same finger id, which ties them together as one
  // gesture.
  const int finger = PointerEvent::FirstFinger;
  router->queue().PushDown(from, finger);
  // Starts at 1 because the press is already at the start point, and ends with the fraction 1 at
  // the target. From x 0 to 100 in 10 steps the moves go to 10, 20 and so on up to 100. The cast
  // matters: with whole-number division the fraction would be 0 until the last step.
  for (int i = 1; i <= steps; ++i)
    router->queue().PushMove(from + (to - from) * (static_cast<float>(i) / steps), finger);
  router->queue().PushUp(to, finger);
  return json::object();
}

// Mouse-wheel steps at (X, Y): DY > 0 rolls away from the player (towards the top of a list).
json Console::Wheel(const Args& args) {
  TapRouter* router = TapRouter::Of(app_.engine());
  if (!router) throw CommandError("no input");
  // The horizontal part is fixed at 0, as the command offers vertical scrolling only.
  router->queue().PushWheel({ToNumber(args[1], "X"), ToNumber(args[2], "Y")},
                            {0, ToNumber(args[3], "DY")});
  return json::object();
}

json Console::Click(const Args& args) {
  GameObject* go = Resolve(app_.engine(), args[1]);
  std::string error;
  // Acts on the object itself rather than on screen coordinates, so unlike tap-at it needs no
  // position. A refusal without a reason gets the general message.
  if (!ClickObject(go, &error))
    throw CommandError(error.empty() ? args[1] + " is not clickable" : error);
  return json::object();
}

json Console::Get(const Args& args) {
  GameObject* go = Resolve(app_.engine(), args[1]);
  if (args.size() == 2) return json{{"object", ObjectToJson(*go)}};
  const std::string& spec = args[2];
  const std::size_t dot = spec.find('.');
  // Cuts at the first dot: TYPE.FIELD gives the type before it and the field after it. Without a
  // dot, substr takes the whole word, and the full component is answered further down.
  const std::string type = spec.substr(0, dot);
  Component* c = FindComponentByName(*go, type);
  if (!c) throw CommandError(args[1] + " has no component " + type);
  json fields = ComponentToJson(*c);
  if (dot == std::string::npos) return json{{"component", fields}};
  // A field name, else a name from the component's run-time state.
  const std::string field = spec.substr(dot + 1);
  // A field wins over a state entry with the same name. The key "state" is left out here because
  // it holds the run-time group and is not a field; its entries are asked for by their own names,
  // as TYPE.ENTRY.
  if (field != "state" && fields.contains(field)) return json{{"value", fields[field]}};
  if (fields.contains("state") && fields["state"].contains(field))
    return json{{"value", fields["state"][field]}};
  throw CommandError(type + " has no field " + field);
}

json Console::Find(const Args& args) { return FindObjects(app_.engine(), args[1], false); }

json Console::FindType(const Args& args) {
  // Checked first so that a misspelt type is an error; otherwise it would look just like a type
  // that no active object has.
  if (!TypeRegistry::Find(args[1])) throw CommandError("unknown component type " + args[1]);
  return FindObjects(app_.engine(), args[1], true);
}

json Console::Prefs(const Args&) {
  json all = json::object();
  // Each value keeps its kind in the JSON: a stored string "5" is answered with quotes, an integer
  // 5 without.
  for (const auto& e : PlayerPrefs::Store().All()) {
    if (e.isString)
      all[e.key] = e.stringValue;
    else
      all[e.key] = e.intValue;
  }
  return json{{"prefs", all}};
}

// A key the game knows keeps its kind and the values the game itself can store under it.
json Console::SetPref(const Args& args) {
  const std::string& key = args[1];
  // Empty for a key the game does not know; such a key takes either kind and any int.
  const std::optional<SaveSystem::KeyRule> rule = SaveSystem::RuleOf(key);
  const bool isString = args[2] == "string";
  const std::string usage = " (usage: set-pref KEY int|string VALUE...)";
  if (rule && rule->isString != isString)
    throw CommandError(key + " holds " + (rule->isString ? "a string" : "an integer") + usage);
  if (isString) {
    // The value is the rest of the line after the kind, spaces included.
    std::string value = args[3];
    // Split has already removed the gaps, so the words are joined again with one space each. A
    // value that needs several spaces in a row must be quoted, which makes it a single word.
    for (std::size_t i = 4; i < args.size(); ++i) value += " " + args[i];
    PlayerPrefs::SetString(key, value);
  } else {
    // The row's open-ended VALUE lets Check pass any number of words from three up, so an int has
    // to be counted here: command, key, kind and one value make 4.
    if (args.size() != 4) throw CommandError("an int VALUE is one number" + usage);
    const int value = ToInt(args[3], "VALUE");
    // Both bounds are allowed values. Check can't do this test, because the limits depend on the
    // key and not on the row.
    if (rule && (value < rule->min || value > rule->max))
      throw CommandError(key + " holds an integer from " + std::to_string(rule->min) + " to " +
                         std::to_string(rule->max) + usage);
    PlayerPrefs::SetInt(key, value);
  }
  PlayerPrefs::Save();
  return json::object();
}

json Console::DelPref(const Args& args) {
  PlayerPrefs::DeleteKey(args[1]);
  PlayerPrefs::Save();
  return json::object();
}

json Console::Sounds(const Args&) {
  json out = json::array();
  // An empty log gives an empty array, so `sounds` is present in the answer either way.
  for (const SoundLogEntry& s : TakeSoundLog(app_.engine()))
    out.push_back({{"name", s.name},
                   {"volume", s.volume},
                   {"pitch", s.pitch},
                   {"voice", s.voice},
                   {"time", s.time}});
  return json{{"sounds", out}};
}

json Console::LogLines(const Args&) { return json{{"lines", Log::TakeLines()}}; }

// Every pulse asked for, whether or not this platform can feel it.
json Console::HapticPulses(const Args&) {
  const HapticsState& haptics = Haptics::Of(app_.engine());
  json recent = json::array();
  for (const HapticPulse& p : haptics.recent())
    recent.push_back({{"ms", p.milliseconds}, {"strength", p.strength}, {"frame", p.frame}});
  return json{{"backend", haptics.backendName()}, {"pulses", haptics.pulses()}, {"recent", recent}};
}

json Console::TimeScale(const Args& args) {
  // Without an argument the command only reads. The answer comes from Time and not from the
  // argument, so it shows the scale in force.
  if (args.size() == 2) {
    Time::SetTimeScale(static_cast<float>(ToNumber(args[1], "S")));
  }
  return json{{"value", Time::timeScale()}};
}

json Console::ScreenSize(const Args& args) {
  const int w = ToInt(args[1], "W");
  const int h = ToInt(args[2], "H");
  // The default safe area is the full new screen, so resizing without one also replaces a safe
  // area set before.
  ScreenRect safe{0, 0, static_cast<float>(w), static_cast<float>(h)};
  // Parsed before the resize, so a malformed rectangle leaves the screen as it was. The row can't
  // check this word, since it is one argument holding four numbers.
  if (args.size() == 4 && !ParseRect(args[3], safe))
    throw CommandError("the safe area is X,Y,W,H in pixels");
  app_.backend().Resize(w, h);
  Screen::SetSafeArea(safe);
  return json{{"width", Screen::width()}, {"height", Screen::height()}};
}

json Console::Reload(const Args&) {
  // Loads whichever scene is active at the moment, by its index.
  app_.engine().LoadScene(app_.engine().activeSceneIndex());
  return json::object();
}

// What the last frame cost the renderer: lets a bot check in a window that the batching and the
// layer of unchanged world draws are at work.
json Console::RenderFigures(const Args&) {
  RenderSystem* rs = RenderSystem::Of(app_.engine());
  if (!rs) throw CommandError("no renderer");
  // Without this draw the figures would belong to an older frame, as nothing has been drawn since
  // the last request. In normal runs the last frame's figures are already there.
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
  // Never over the store the game is saving to, nor over another of its outputs.
  if (std::string conflict = app_.OutputConflict(args[1], "screenshot"); !conflict.empty())
    throw CommandError(conflict);
  RenderSystem* rs = RenderSystem::Of(app_.engine());
  Image image;
  // Image is filled only when there is a renderer and it can read its picture back; both failures
  // share one message.
  if (!rs || !rs->Capture(image)) throw CommandError("the renderer cannot read back");
  std::string error;
  if (!SavePng(args[1], image, &error)) throw CommandError("cannot write the screenshot: " + error);
  return json{{"path", args[1]}, {"width", image.width}, {"height", image.height}};
}

// `ads`: the SDK's settings and what it has on screen; `ads NAME VALUE` changes one setting
// (taking effect from the SDK's next step: a load already under way keeps its outcome).
json Console::Ads(const Args& args) {
  ads::AdsSdk* sdk = app_.ads();
  if (!sdk) throw CommandError("no advertising SDK in this run");
  // Check admits no arguments or two, so a size of 3 is the form that changes a setting. The
  // change comes before the settings are listed, so the answer already shows it.
  if (args.size() == 3) {
    std::string error;
    if (!sdk->Set(args[1], args[2], error)) throw CommandError(error);
  }
  json settings = json::object();
  for (const auto& [name, value] : sdk->settings().List()) settings[name] = value;
  const ads::AdScreen screen = sdk->Screen();
  // The numeric values of the card and form states index these two lists, so the words must stay
  // in the order of those values, and a new state needs its word here or the index runs past the
  // end.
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
