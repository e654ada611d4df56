// The route-guidance wrapper of the screens: one shared instance and, so far, nothing
// asked of it.
#pragma once

class UILib_RG {
  public:
    static UILib_RG& Instance() {
        static UILib_RG instance;
        return instance;
    }

  private:
    UILib_RG() = default;
};
