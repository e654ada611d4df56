// Which screens have a feature tutorial, its pictures, and whether it was shown: a
// dictionary of texts kept in "UseAndStudyList.plist" of the data folder, which starts
// as a copy of the list shipped in the bundle. Value of an entry:
// "version,shownFlag,...;picture,picture,...".
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

class UseAndStudyManger {
  public:
    static UseAndStudyManger& Instance();

    // A manager over a data folder (ending in "/") and a shipped list of its own; empty
    // paths take the configured data folder and the bundle's list when loading.
    explicit UseAndStudyManger(std::string edbPath = {}, std::string shippedPath = {});

    // Loads the stored list, after deleting it when reset is set; a missing stored list
    // is copied from the shipped one first. YES when a list file was found or copied.
    bool dealUpDataUseAndStudy(bool reset);
    bool isShowPictr(const std::string& key) const;
    // NO without an entry (or one without tutorial fields); YES when the flag is already
    // that; otherwise the result of writing the list. The flag in memory changes either way.
    bool setShowState_key(int flag, const std::string& key);
    // Empty when none.
    std::vector<std::string> getPiture(const std::string& key) const;
    std::vector<std::string> getAllPicture() const;
    // Writes the list to the path: a new file renamed over the old one, so a failed write
    // leaves the old list whole.
    bool modifyFile(const std::string& path) const;
    static bool IsChange_EDBpath(const std::string& shippedValue, const std::string* storedValue);
    // Takes over the shipped entries whose version is newer; writes when any changed.
    bool parseUserDtudyList_EDBpath(const std::string& shippedPath, const std::string& storedPath);

    std::string storedListPath() const;

  private:
    std::string shippedListPath() const;
    // The list read from the file, or none when it does not read; false then.
    bool loadFrom(const std::string& path);

    std::string m_edbPath;
    std::string m_shippedPath;
    mutable std::mutex m_lock;
    std::map<std::string, std::string> m_dataDict;
};
