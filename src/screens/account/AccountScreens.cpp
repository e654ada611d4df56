/*
 * Ties each account screen class to the string name under which the shared CellFactory knows it,
 * so that other code can open or recognise a screen by name alone.
 */
#include "screens/account/AccountScreens.h"

#include "screens/account/Cell_Set_RevisePassword.h"
#include "screens/account/Cell_Set_SafeInstall.h"
#include "screens/account/Cell_Set_UserFindPassword.h"
#include "screens/account/Cell_Set_UserInfoEdit.h"
#include "screens/account/Cell_Set_UserLogin.h"
#include "screens/account/Cell_Set_UserManger.h"
#include "screens/account/Cell_Set_UserQJ.h"
#include "screens/account/Cell_Set_UserRegister.h"
#include "screens/framework/CellFactory.h"

// Must run before a screen is asked for by name; Cell_Set_UserBase, for one, pushes
// "Cell_Set_UserLogin" as a plain string.
void registerAccountScreens() {
    CellFactory& factory = CellFactory::Instance();
    factory.registerCell<Cell_Set_UserQJ>("Cell_Set_UserQJ");
    factory.registerCell<Cell_Set_UserLogin>("Cell_Set_UserLogin");
    factory.registerCell<Cell_Set_UserRegister>("Cell_Set_UserRegister");
    // UserStudy has no include of its own here: its declaration arrives through one of the headers
    // above.
    factory.registerCell<UserStudy>("UserStudy");
    factory.registerCell<Cell_Set_UserManger>("Cell_Set_UserManger");
    factory.registerCell<Cell_Set_UserInfoEdit>("Cell_Set_UserInfoEdit");
    factory.registerCell<Cell_Set_UserFindPassword>("Cell_Set_UserFindPassword");
    factory.registerCell<Cell_Set_RevisePassword>("Cell_Set_RevisePassword");
    factory.registerCell<Cell_Set_SafeInstall>("Cell_Set_SafeInstall");
}
