/*
 * Keeps a table from class name to a maker and a type test. makeCell looks up the maker, while
 * isKindOf uses the registered test and falls back to the demangled runtime class name.
 */
#include "screens/framework/CellFactory.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/os/UPF.h"

CellFactory& CellFactory::Instance() {
    static CellFactory instance;
    return instance;
}

void CellFactory::add(const std::string& name, Maker maker, KindTest kind) {
    // Registering a name again replaces both its maker and its test.
    m_entries[name] = Entry{std::move(maker), std::move(kind)};
}

void CellFactory::remove(const std::string& name) { m_entries.erase(name); }

bool CellFactory::hasCell(const std::string& name) const { return m_entries.count(name) != 0; }

std::vector<std::string> CellFactory::names() const {
    std::vector<std::string> out;
    for (const auto& entry : m_entries) out.push_back(entry.first);
    return out;
}

std::shared_ptr<CellBase> CellFactory::makeCell(const std::string& name) {
    auto it = m_entries.find(name);
    // An entry with an empty maker is treated like a missing one; calling an empty std::function
    // would throw.
    if (it == m_entries.end() || !it->second.maker) {
        // Screens of later issues register here when they land.
        if (m_loggedMissing.insert(name).second) UPF_DebugLog("[Cell] no screen class %s\n", name.c_str());
        return nullptr;
    }
    return it->second.maker();
}

bool CellFactory::isKindOf(const pellox::ui::ViewController& screen, const std::string& name) const {
    auto it = m_entries.find(name);
    // The registered test also accepts subclasses; the name comparison below matches the exact
    // class only.
    if (it != m_entries.end() && it->second.kind) return it->second.kind(screen);
    return classNameOf(screen) == name;
}

std::string CellFactory::classNameOf(const pellox::ui::ViewController& screen) {
    const char* mangled = typeid(screen).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : mangled;
    // The demangler allocates this buffer with malloc, so it is freed here after the copy; free
    // accepts null if demangling failed.
    std::free(readable);
    // The last scope only; scopes inside template arguments stay.
    const size_t open = name.find('<');
    // For a::Box<b::C> the search starts at '<' and leaves Box<b::C>. Without a '<' it covers the
    // whole name.
    const size_t scope = name.rfind("::", open);
    if (scope != std::string::npos) name.erase(0, scope + 2);
    return name;
}
