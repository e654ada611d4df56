#include "demo/Monkey.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <tuple>
#include <utility>

#include <nlohmann/json.hpp>

#include "demo/DemoPrompts.h"
#include "demo/DemoSteps.h"
#include "demo/HeadlessApp.h"
#include "demo/MonkeyWatch.h"
#include "engine/os/THP.h"
#include "platform/foundation/QuitSignals.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapTargets.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/text/TextInput.h"
#include "platform/ui/text/Utf8.h"
#include "screens/framework/Cell.h"
#include "screens/framework/CellFactory.h"
#include "search/hub/SearchInside.h"
#include "userdata/account/AccountWork.h"

namespace fs = std::filesystem;
using pellox::ui::Point;
using pellox::ui::Rect;
using pellox::ui::View;

namespace demo {
namespace {

constexpr int kEngineStartMs = 60000;
constexpr int64_t kHandOverUiMs = 30000;
// After each event the app's threads are waited for, before the clock moves a frame and
// again after it.
constexpr int64_t kAfterEventMs = 50;
// A worker may be busy with a request to the server for a while: the bound of a main loop's
// answer several times over, for a worker's answer and for the app to come to rest.
constexpr int kWorkerHangFactor = 6;
// Now and then the run walks back to the main map, and it never stays on one screen for
// ever, so that thousands of events reach the screens the menus lead to.
constexpr double kHomeChance = 1.0 / 200;
constexpr int kHomeBacks = 12;
constexpr int64_t kStuckEvents = 50;
// How often a tap goes to what this screen class has not had tapped yet, and to a row or
// button that shows one of the sample city's names (a city to choose, a place found).
constexpr double kNovelChance = 0.85;
constexpr double kNamedChance = 0.3;
constexpr double kHomeCityChance = 0.6;
constexpr double kOtherCityChance = 0.3;
// How often a search field gets one of the sample city's names, and the return key and
// the wait for the answer follow.
constexpr double kCityNameChance = 0.6;
constexpr double kReturnNextChance = 0.85;
// How often a person, on a screen with a search field or the login form, fills it and
// sends it in one go rather than poking at it.
constexpr double kSearchPlanChance = 0.15;
constexpr double kLoginPlanChance = 0.3;
constexpr double kWaitNextChance = 0.6;
// How often the run, on the main map with nothing planned, sets out for a deep screen.
constexpr double kJourneyChance = 0.5;
const char* const kJourneyPlace = "医院";
constexpr int64_t kProgressEvery = 1000;
// The buttons that return from a screen, by name, else one at the left of the title bar.
const std::set<std::string> kBackNames = {"returnBtn", "m_returnBtn", "m_button_return", "m_button_delete",
                                          "maxReturnBtn", "closeButton"};
constexpr double kTitleBarBottom = 20 + 50;
constexpr double kTitleBarLeftEnd = 110;
// An event slower than this is named, for a person looking for what the run spends its time on.
constexpr int64_t kSlowEventMs = 3000;

bool interactive(View& v) {
    if (auto* control = dynamic_cast<pellox::ui::Control*>(&v)) return control->isEnabled();
    return dynamic_cast<pellox::ui::TableViewCell*>(&v) || !v.gestureRecognizers().empty() ||
           v.canBecomeFirstResponder();
}

// The text a view shows, or the first of its labels' in reading order (a row of a list
// shows its own), whatever order the views were added in.
std::string shownText(const View& v, int depth = 3) {
    std::string text = v.text();
    if (!text.empty() || depth == 0) return text;
    std::vector<const View*> shown;
    for (const auto& s : v.subviews())
        if (!s->isHidden()) shown.push_back(s.get());
    std::stable_sort(shown.begin(), shown.end(), [](const View* a, const View* b) {
        return std::make_pair(a->frame().minY(), a->frame().minX()) < std::make_pair(b->frame().minY(), b->frame().minX());
    });
    for (const View* s : shown)
        if (text = shownText(*s, depth - 1); !text.empty()) return text;
    return {};
}

// Texts a user might type: words, numbers, Chinese, emoji, marks that trouble parsers, and
// long runs of them.
const char* const kChinese = "北京天安门东西南北中大街路口医院银行酒店公园学校地铁站人民广场朝阳海淀加油停车";
const char* const kEmoji[] = {"😀", "🚗", "👍🏽", "🇨🇳", "❤️", "🏥"};
// Names of the sample city, so that searches find something now and then: the tour's place
// and destination join them at run time.
const char* const kCityWords[] = {"北平市", "外环路", "黄庄大街", "郊游专线", "医院", "银行", "加油站", "公园", "1", "路"};
const char* const kMarks[] = {"'", "\"", "%s%n%d", "\\", "<b>x</b>", "'; DROP TABLE t;--", "\t", " ", "a\nb", "&amp;", "../../"};

// The engine's job pool takes a job and its argument only: the probe's answer waits here.
std::mutex gPoolProbeLock;
std::function<void()> gPoolProbe;

void runPoolProbe(void*) {
    std::function<void()> answered;
    {
        std::lock_guard<std::mutex> lock(gPoolProbeLock);
        answered = std::move(gPoolProbe);
    }
    if (answered) answered();
}

// The app's workers that run what other threads hand them.
std::vector<MonkeyWatch::Worker> appWorkers() {
    return {
        {"the engine's job pool",
         [](std::function<void()> answered) {
             {
                 std::lock_guard<std::mutex> lock(gPoolProbeLock);
                 gPoolProbe = std::move(answered);
             }
             return THP_PostJob(runPoolProbe, nullptr, THP_WAKE_BIT, 0) == 0;
         }},
        {"the account work",
         [](std::function<void()> answered) {
             accountwork::run(std::move(answered));
             return true;
         }},
        {"the search worker",
         [](std::function<void()> answered) {
             SearchInside::Instance()->runOnWorker(std::move(answered));
             return true;
         }},
    };
}

}  // namespace

struct Monkey::Target {
    View* view;
    Rect frame;
};

Monkey::Monkey(Options options) : o_(std::move(options)), random_(o_.seed) {}

Monkey::~Monkey() = default;

bool Monkey::fail(const std::string& what) {
    if (failure_.empty()) failure_ = what;
    return false;
}

bool Monkey::run() {
    std::error_code ec;
    fs::create_directories(o_.out / "audio", ec);
    speakIntoFolder(o_.out / "audio");
    ::setenv("PELLOX_LOCATION", ("replay:" + (o_.traces / "app_tour_stand.nmea").string()).c_str(), 1);
    std::ifstream route(o_.traces / "app_tour.route.json");
    const nlohmann::json tour = nlohmann::json::parse(route, nullptr, false);
    for (const char* key : {"keyword", "dest_name"})
        if (tour.is_object() && tour.contains(key) && tour[key].is_string()) placeWords_.push_back(tour[key]);
    if (std::string why; !words_.load(o_.traces.parent_path(), &why)) return fail(why);
    std::vector<MonkeyEvent> replay;
    if (!o_.replay.empty()) {
        std::ifstream in(o_.replay);
        if (!in) return fail("cannot read the event list " + o_.replay.string());
        for (std::string line; std::getline(in, line);)
            if (auto e = MonkeyEvent::parse(line)) replay.push_back(*e);
        o_.events = static_cast<int64_t>(replay.size());
    }
    list_.open(o_.out / "events.jsonl");
    if (!list_) return fail("cannot write the event list in " + o_.out.string());
    list_ << nlohmann::json{{"seed", o_.seed}, {"events", o_.events}}.dump() << std::endl;
    watch_ = std::make_unique<MonkeyWatch>(o_.seed, (o_.out / "events.jsonl").string(), o_.hangMs, kEngineStartMs);
    if (!launch()) return false;
    const auto begun = std::chrono::steady_clock::now();
    // A quit signal ends the run between two events, through the app's way out.
    for (int64_t i = 0; i < o_.events && !pellox::foundation::quitRequested(); ++i) {
        const MonkeyEvent event = replay.empty() ? choose() : replay[static_cast<size_t>(i)];
        if (!send(event)) return false;
        if ((i + 1) % kProgressEvery == 0) {
            const auto s = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - begun);
            say("monkey: " + std::to_string(i + 1) + " events in " + std::to_string(s.count()) + " s, " +
                std::to_string(reached_.size()) + " screens reached; now " + app_->stack());
        }
    }
    watch_->closing();
    rest_.reset();
    app_->close();
    say("monkey: the main loop answered within " + std::to_string(watch_->longestSilenceMs()) +
        " ms at the longest (event " + std::to_string(watch_->longestSilenceEvent()) + ", from " +
        std::to_string(watch_->longestSilenceBeganMs()) + " ms of the monotonic clock)");
    watch_.reset();
    return true;
}

bool Monkey::launch() {
    app_ = std::make_unique<HeadlessApp>(false);
    if (!app_->launch()) return fail("the app did not launch with its loading screen first: " + app_->stack());
    if (std::string why; !app_->reachMainMap(kEngineStartMs, kHandOverUiMs, &why)) return fail(why);
    watch_->watchWorkers(appWorkers(), o_.hangMs * kWorkerHangFactor);
    rest_.emplace(*app_, o_.hangMs * kWorkerHangFactor);
    rest_->start();
    rest();
    say("monkey: the app is up: " + app_->stack());
    if (o_.pictureCode) {
        std::string why;
        account_ = signUpMonkeyAccount(o_.pictureCode, &why);
        if (!account_) return fail("no account signed up on the server: " + why);
        say("monkey: signed up account " + account_->number + " for the login screen");
    }
    observe();
    return true;
}

bool Monkey::send(const MonkeyEvent& event) {
    const std::string line = event.line(sent_, topClass_);
    list_ << line << std::endl;  // flushed: the list survives a crash in the event
    if (!list_) return fail("cannot write the event list");
    if (watch_) watch_->sending(sent_, line);
    pellox::ui::UiDriver& ui = app_->ui();
    const auto begun = std::chrono::steady_clock::now();
    // A wait is over once the app answered: another screen on top, or a dialog gone.
    const Cell* top = app_->top();
    const pellox::ui::ViewController* presented = ui.presentedController();
    const size_t panels = ui.window().visiblePanels().size();
    event.send(
        ui,
        [&] {
            return app_->top() != top || ui.presentedController() != presented ||
                   ui.window().visiblePanels().size() < panels;
        },
        [this] { rest(); });
    // Before the clock moves: an answer taken at whichever of its timers came first after
    // it arrived would show at a time of the machine's choosing.
    rest();
    ui.advance(kAfterEventMs);
    rest();
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun).count();
    if (took > kSlowEventMs && event.kind != MonkeyKind::Wait)
        say("monkey: event " + std::to_string(sent_) + " took " + std::to_string(took) + " ms from " +
            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(begun.time_since_epoch()).count()) +
            " ms of the monotonic clock on " + app_->stack() + ": " + line.substr(0, 160));
    ++sent_;
    observe();
    return true;
}

void Monkey::rest() {
    if (!rest_->settle())
        say("monkey: event " + std::to_string(sent_) + ": the app still busy after " +
            std::to_string(o_.hangMs * kWorkerHangFactor) + " ms (" + rest_->busy() + "); the run goes on");
}

void Monkey::observe() {
    const auto see = [&](const pellox::ui::ViewController* screen) {
        if (!screen) return;
        reached_.insert(CellFactory::classNameOf(*screen));
        for (const std::string& name : CellFactory::Instance().names())
            if (!registeredReached_.count(name) && CellFactory::Instance().isKindOf(*screen, name))
                registeredReached_.insert(name);
    };
    Cell* top = app_->top();
    see(top);
    see(app_->ui().presentedController());
    const std::string now = top ? CellFactory::classNameOf(*top) : "";
    if (now != topClass_) {
        topClass_ = now;
        onTopSince_ = sent_;
    }
}

std::vector<std::string> Monkey::notReached() const {
    std::vector<std::string> out;
    for (const std::string& name : CellFactory::Instance().names())
        if (!registeredReached_.count(name)) out.push_back(name);
    return out;
}

// --- choosing --------------------------------------------------------------------------

std::vector<Monkey::Target> Monkey::targets() {
    pellox::ui::UiDriver& ui = app_->ui();
    ui.window().layoutPending();
    std::vector<Target> out;
    View* scope = ui.topPanel() ? static_cast<View*>(ui.topPanel()) : &ui.window();
    pellox::ui::forEachShownView(*scope, ui.window().bounds(), [&](View& v, const Rect& frame) {
        if (interactive(v)) out.push_back({&v, frame});
    });
    // In reading order, not in the order the views were added: rows that reloaded as their
    // pictures came lie where they lay, whichever picture came first.
    const auto place = [&](const Target& t) {
        return std::make_tuple(t.frame.minY(), t.frame.minX(), t.frame.maxY(), t.frame.maxX(), keyOf(t));
    };
    std::stable_sort(out.begin(), out.end(), [&](const Target& a, const Target& b) { return place(a) < place(b); });
    return out;
}

std::string Monkey::keyOf(const Target& t) const {
    std::string key = t.view->className() + "|" + t.view->name() + "|" + shownText(*t.view);
    // Views that tell nothing of themselves apart by where they lie (rows of a list).
    if (t.view->name().empty() && shownText(*t.view).empty())
        key += "|" + std::to_string(static_cast<int>(t.frame.minX() / 20)) + "," +
               std::to_string(static_cast<int>(t.frame.minY() / 20));
    return key;
}

const Monkey::Target& Monkey::novel(const std::vector<Target>& all) {
    std::map<std::string, int>& counts = tapped_[topClass_];
    std::vector<size_t> fresh, named, home, otherCity;
    const bool choosingCity = topClass_.find("City") != std::string::npos;
    for (size_t k = 0; k < all.size(); ++k) {
        const std::string text = shownText(*all[k].view);
        if (!counts.count(keyOf(all[k]))) fresh.push_back(k);
        if (words_.known(text)) named.push_back(k);
        if (text == words_.homeCity()) home.push_back(k);
        else if (words_.isCity(text)) otherCity.push_back(k);
    }
    size_t pick = random_.below(all.size());
    // A search in another city than the sample city's finds nothing: a person changes it.
    if (choosingCity && !home.empty() && random_.chance(kHomeCityChance)) pick = home[random_.below(home.size())];
    else if (!choosingCity && !otherCity.empty() && random_.chance(kOtherCityChance))
        pick = otherCity[random_.below(otherCity.size())];
    else if (!fresh.empty() && random_.chance(kNovelChance)) pick = fresh[random_.below(fresh.size())];
    else if (!named.empty() && random_.chance(kNamedChance)) pick = named[random_.below(named.size())];
    ++counts[keyOf(all[pick])];
    return all[pick];
}

std::optional<Point> Monkey::backPoint() {
    pellox::ui::UiDriver& ui = app_->ui();
    if (ui.topPanel()) return std::nullopt;
    ui.window().layoutPending();
    std::optional<Point> named, corner;
    pellox::ui::forEachShownView(ui.window(), ui.window().bounds(), [&](View& v, const Rect& frame) {
        if (named) return;
        View* back = nullptr;
        if (auto* bar = dynamic_cast<pellox::ui::NavigationBar*>(&v)) back = bar->backButton();
        else if (kBackNames.count(v.name()) || (dynamic_cast<pellox::ui::Button*>(&v) && v.text() == "返回")) back = &v;
        // Else the button a screen's own title bar holds at its left, as most screens return.
        else if (!corner && dynamic_cast<pellox::ui::Button*>(&v) && frame.maxY() <= kTitleBarBottom &&
                 frame.maxX() <= kTitleBarLeftEnd)
            back = &v;
        if (!back || !pellox::ui::showsToTouch(*back)) return;
        const Point c = ui.centerOf(*back);
        View* hit = ui.window().hitTest(c);
        if (!hit || !hit->isDescendantOfView(back)) return;
        if (back == &v && !kBackNames.count(v.name()) && v.text() != "返回") corner = c;
        else named = c;
    });
    return named ? named : corner;
}

Point Monkey::anywhere() {
    const Rect b = app_->ui().window().bounds();
    return {random_.real(b.minX(), b.maxX()), random_.real(b.minY(), b.maxY())};
}

Point Monkey::inside(const Target& t) {
    if (random_.chance(0.5)) return {t.frame.minX() + t.frame.size.width / 2, t.frame.minY() + t.frame.size.height / 2};
    return {random_.real(t.frame.minX(), t.frame.maxX()), random_.real(t.frame.minY(), t.frame.maxY())};
}

Point Monkey::beside(const Target& t) {
    const double gap = random_.real(1.0, 12.0);
    Point p = inside(t);
    switch (random_.below(4)) {
        case 0: p.x = t.frame.minX() - gap; break;
        case 1: p.x = t.frame.maxX() + gap; break;
        case 2: p.y = t.frame.minY() - gap; break;
        default: p.y = t.frame.maxY() + gap; break;
    }
    const Rect b = app_->ui().window().bounds();
    return {std::clamp(p.x, b.minX(), b.maxX() - 1), std::clamp(p.y, b.minY(), b.maxY() - 1)};
}

// A few events in a row that a person does on purpose: the login form filled with the
// account and sent, or a search field given one of the sample city's names and sent; then
// the answer waited for. False when the screen offers neither.
bool Monkey::plan(const std::vector<Target>& all) {
    const auto field = [&](const std::string& name) -> const Target* {
        for (const Target& t : all)
            if (t.view->name() == name) return &t;
        return nullptr;
    };
    const auto tap = [&](const Target& t) {
        MonkeyEvent e;
        e.kind = MonkeyKind::Tap;
        e.a = {t.frame.minX() + t.frame.size.width / 2, t.frame.minY() + t.frame.size.height / 2};
        planned_.push_back(e);
    };
    const auto type = [&](const std::string& text) {
        MonkeyEvent e;
        e.kind = MonkeyKind::Type;
        e.text = text;
        planned_.push_back(e);
    };
    const auto send = [&] {
        MonkeyEvent e;
        e.kind = MonkeyKind::Return;
        planned_.push_back(e);
        e.kind = MonkeyKind::Wait;
        e.n = random_.between(400, 1200);
        planned_.push_back(e);
    };
    const Target* account = field("accountTextfield");
    const Target* password = field("passwordTextfield");
    if (account_ && account && password && random_.chance(kLoginPlanChance)) {
        tap(*account);
        planned_.push_back({MonkeyKind::Backspace, {}, {}, 30, {}, {}});
        type(account_->number);
        tap(*password);
        planned_.push_back({MonkeyKind::Backspace, {}, {}, 30, {}, {}});
        type(account_->password);
        send();
        return true;
    }
    std::vector<const Target*> inputs;
    for (const Target& t : all)
        if (pellox::ui::TextInput::of(t.view) && t.view->name() != "passwordTextfield") inputs.push_back(&t);
    if (inputs.empty() || !random_.chance(kSearchPlanChance)) return false;
    const auto& names = words_.names(MonkeyWords::kindFor(topClass_));
    tap(*inputs[random_.below(inputs.size())]);
    planned_.push_back({MonkeyKind::Backspace, {}, {}, 30, {}, {}});
    type(names[random_.below(names.size())]);
    send();
    return true;
}

// What a person types into the focused field: the account and its password into the login
// form, the sample city's names into a search (the return key and the wait next), else
// anything.
std::string Monkey::fieldText() {
    pellox::ui::View* field = app_->ui().window().firstResponder();
    const std::string name = field ? field->name() : "";
    if (account_ && random_.chance(0.8)) {
        if (name == "accountTextfield") return account_->number;
        if (name == "passwordTextfield") {
            returnNext_ = true;
            return account_->password;
        }
    }
    const bool search = topClass_.find("_Src") != std::string::npos || topClass_.find("Search") != std::string::npos ||
                        topClass_.find("Srch") != std::string::npos || topClass_.find("Route_Calc") != std::string::npos;
    if (search && random_.chance(kCityNameChance)) {
        const auto& names = words_.names(MonkeyWords::kindFor(topClass_));
        returnNext_ = random_.chance(kReturnNextChance);
        return names[random_.below(names.size())];
    }
    return text();
}

std::string Monkey::text() {
    static const std::vector<std::string> chinese = pellox::ui::utf8Characters(kChinese);
    const auto pick = [&](auto& pool) { return std::string(pool[random_.below(std::size(pool))]); };
    const auto run = [&](int64_t length, const std::function<std::string()>& unit) {
        std::string s;
        for (int64_t k = 0; k < length; ++k) s += unit();
        return s;
    };
    const auto letter = [&] { return std::string(1, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"[random_.below(52)]); };
    const auto digit = [&] { return std::string(1, static_cast<char>('0' + random_.below(10))); };
    const auto han = [&] { return pick(chinese); };
    switch (random_.below(10)) {
        case 0: return run(random_.between(1, 12), letter);
        case 1: return run(random_.between(1, 15), digit);
        case 2:
        case 3: return run(random_.between(1, 8), han);
        case 4: return run(random_.between(1, 4), [&] { return pick(kEmoji); });
        case 5: return pick(kMarks);
        case 6: return "u" + run(6, digit) + "@example.com";
        case 7:
        case 8: return random_.chance(0.3) && !placeWords_.empty() ? pick(placeWords_) : pick(kCityWords);
        default: {
            const std::function<std::string()> units[] = {letter, digit, han, [&] { return pick(kEmoji); }};
            return run(random_.between(50, 300), [&] { return units[random_.below(4)](); });
        }
    }
}

std::optional<MonkeyEvent> Monkey::journeyOn() {
    if (!journey_ && topClass_ == "Cell_Map_FU_Normal" && !app_->ui().topPanel() && random_.chance(kJourneyChance)) {
        journey_ = MonkeyJourney::toward(reached_, placeWords_.empty() ? kJourneyPlace : placeWords_.front(), random_);
        if (journey_) say("monkey: event " + std::to_string(sent_) + ": on the way to " + journey_->goal());
    }
    if (!journey_) return std::nullopt;
    if (auto step = journey_->next(*app_, random_)) return step;
    say("monkey: event " + std::to_string(sent_) + ": " + (journey_->arrived() ? "arrived on " : "lost the way to ") +
        journey_->goal() + ", at " + app_->stack());
    journey_.reset();
    return std::nullopt;
}

MonkeyEvent Monkey::choose() {
    pellox::ui::UiDriver& ui = app_->ui();
    MonkeyEvent e;
    if (!planned_.empty()) {
        e = planned_.front();
        planned_.pop_front();
        return e;
    }
    if (auto step = journeyOn()) return *step;
    const size_t depth = app_->navigation() ? app_->navigation()->viewControllers().size() : 0;
    if (sent_ - onTopSince_ > kStuckEvents) {
        homing_ = std::max(homing_, 1);
        onTopSince_ = sent_;
    } else if (random_.chance(kHomeChance)) {
        homing_ = kHomeBacks;
    }
    if (homing_ > 0) {
        --homing_;
        if (auto back = backPoint(); back && depth > 1) {
            e.kind = MonkeyKind::Back;
            e.a = *back;
            return e;
        }
        homing_ = 0;
    }
    const bool typing = ui.window().firstResponder() != nullptr;
    if (returnNext_) {
        returnNext_ = false;
        if (typing) {
            e.kind = MonkeyKind::Return;
            waitNext_ = random_.chance(kWaitNextChance);
            return e;
        }
    }
    if (waitNext_) {
        waitNext_ = false;
        e.kind = MonkeyKind::Wait;
        e.n = random_.between(300, 900);
        return e;
    }
    if (pellox::ui::ModalPanel* panel = ui.topPanel(); panel && random_.chance(0.5)) {
        const auto buttons = panel->buttons();
        if (!buttons.empty()) {
            e.kind = MonkeyKind::Answer;
            e.a = ui.centerOf(*buttons[random_.below(buttons.size())]);
            return e;
        }
    }
    const std::vector<Target> shownTargets = targets();
    if (planned_.empty() && !ui.topPanel() && plan(shownTargets)) {
        e = planned_.front();
        planned_.pop_front();
        return e;
    }
    const auto target = [&] { return shownTargets[random_.below(shownTargets.size())]; };
    const auto somewhere = [&] { return shownTargets.empty() || random_.chance(0.3) ? anywhere() : inside(target()); };
    // Weights of the kinds of input, as a person's hands and the phone's life mix them.
    enum Choice { kTap, kBeside, kAnywhere, kDouble, kTwo, kLong, kDrag, kSwipe, kPinch, kRotate, kType, kCompose,
                  kReturn, kBackspace, kBack, kRotateDevice, kBackground, kAdvance, kLongAdvance, kWait, kChoices };
    double weights[kChoices] = {};
    weights[kTap] = shownTargets.empty() ? 0 : 40;
    weights[kBeside] = shownTargets.empty() ? 0 : 5;
    weights[kAnywhere] = 6;
    weights[kDouble] = 4;
    weights[kTwo] = 1;
    weights[kLong] = 4;
    weights[kDrag] = 6;
    weights[kSwipe] = 6;
    weights[kPinch] = 3;
    weights[kRotate] = 1.5;
    weights[kType] = typing ? 12 : 0.5;
    weights[kCompose] = typing ? 4 : 0;
    weights[kReturn] = typing ? 4 : 0.5;
    weights[kBackspace] = typing ? 3 : 0;
    weights[kBack] = 6;
    weights[kRotateDevice] = 1.5;
    weights[kBackground] = 0.7;
    weights[kAdvance] = 5;
    weights[kLongAdvance] = 0.7;
    weights[kWait] = 1;
    double total = 0;
    for (double w : weights) total += w;
    double pick = random_.unit() * total;
    int choice = 0;
    while (choice < kChoices - 1 && pick >= weights[choice]) pick -= weights[choice++];
    switch (choice) {
        case kTap:
            e.kind = MonkeyKind::Tap;
            e.a = inside(novel(shownTargets));
            break;
        case kBeside:
            e.kind = MonkeyKind::Tap;
            e.a = beside(target());
            break;
        case kAnywhere:
            e.kind = MonkeyKind::Tap;
            e.a = anywhere();
            break;
        case kDouble:
            e.kind = MonkeyKind::DoubleTap;
            e.a = somewhere();
            break;
        case kTwo:
            e.kind = MonkeyKind::TwoFingerTap;
            e.a = somewhere();
            break;
        case kLong:
            e.kind = MonkeyKind::LongPress;
            e.a = somewhere();
            e.n = random_.between(600, 2000);
            break;
        case kDrag:
        case kSwipe:
            e.kind = choice == kDrag ? MonkeyKind::Drag : MonkeyKind::Swipe;
            e.a = somewhere();
            e.b = anywhere();
            e.n = choice == kDrag ? random_.between(100, 800) : random_.between(40, 300);
            break;
        case kPinch:
            e.kind = MonkeyKind::Pinch;
            e.a = somewhere();
            e.b = {random_.real(20.0, 250.0), random_.real(20.0, 250.0)};
            e.n = random_.between(100, 500);
            break;
        case kRotate:
            e.kind = MonkeyKind::Rotate;
            e.a = somewhere();
            e.b = {random_.real(-3.0, 3.0), 0};
            e.n = random_.between(100, 500);
            break;
        case kType:
            e.kind = MonkeyKind::Type;
            e.text = typing ? fieldText() : text();
            break;
        case kCompose:
            e.kind = MonkeyKind::Compose;
            e.text = "beijing";
            e.commit = fieldText();
            break;
        case kReturn:
            e.kind = MonkeyKind::Return;
            break;
        case kBackspace:
            e.kind = MonkeyKind::Backspace;
            e.n = random_.between(1, 20);
            break;
        case kBack:
            if (auto back = backPoint()) {
                e.kind = MonkeyKind::Back;
                e.a = *back;
            } else {
                e.kind = MonkeyKind::Tap;
                e.a = anywhere();
            }
            break;
        case kRotateDevice:
            e.kind = MonkeyKind::RotateDevice;
            // Back upright as often as turned, so that most of the run is in portrait.
            e.n = ui.window().interfaceOrientation() != pellox::ui::kOrientationPortrait && random_.chance(0.5)
                      ? pellox::ui::kOrientationPortrait
                      : random_.between(1, 4);
            break;
        case kBackground:
            e.kind = MonkeyKind::Background;
            e.n = random_.between(500, 60000);
            break;
        case kAdvance:
            e.kind = MonkeyKind::Advance;
            e.n = random_.between(100, 3000);
            break;
        case kLongAdvance:
            e.kind = MonkeyKind::Advance;
            e.n = random_.between(5000, 120000);
            break;
        default:
            e.kind = MonkeyKind::Wait;
            e.n = random_.between(100, 500);
            break;
    }
    return e;
}

}  // namespace demo
