// The one place screens are made by class name, and the test of whether a screen on the
// stack is of a class (or a subclass). Screen libraries register their classes; a name
// without an entry makes nothing. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "screens/framework/CellBase.h"

class CellFactory {
  public:
    using Maker = std::function<std::shared_ptr<CellBase>()>;
    using KindTest = std::function<bool(const pellox::ui::ViewController&)>;

    static CellFactory& Instance();

    template <typename T>
    void registerCell(const std::string& name) {
        add(name, [] { return CellBase::create<T>(); },
            [](const pellox::ui::ViewController& screen) { return dynamic_cast<const T*>(&screen) != nullptr; });
    }
    void add(const std::string& name, Maker maker, KindTest kind);
    void remove(const std::string& name);
    bool hasCell(const std::string& name) const;
    // The registered class names, sorted.
    std::vector<std::string> names() const;

    // A new screen of the class; null (logged once per name) when the class has no entry.
    std::shared_ptr<CellBase> makeCell(const std::string& name);

    // YES when the screen is of the registered class or derives from it; for a name
    // without an entry, when the screen's own class name is that name.
    bool isKindOf(const pellox::ui::ViewController& screen, const std::string& name) const;
    // The screen's class name without namespaces ("Cell_Set_UserQJ").
    static std::string classNameOf(const pellox::ui::ViewController& screen);

  private:
    CellFactory() = default;
    struct Entry {
        Maker maker;
        KindTest kind;
    };
    std::map<std::string, Entry> m_entries;
    std::set<std::string> m_loggedMissing;
};
