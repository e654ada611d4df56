#include "screens/account/AccountScreens.h"

#include "screens/account/Cell_Set_UserLogin.h"
#include "screens/account/Cell_Set_UserQJ.h"
#include "screens/account/Cell_Set_UserRegister.h"
#include "screens/framework/CellFactory.h"

void registerAccountScreens() {
    CellFactory& factory = CellFactory::Instance();
    factory.registerCell<Cell_Set_UserQJ>("Cell_Set_UserQJ");
    factory.registerCell<Cell_Set_UserLogin>("Cell_Set_UserLogin");
    factory.registerCell<Cell_Set_UserRegister>("Cell_Set_UserRegister");
    factory.registerCell<UserStudy>("UserStudy");
    // Cell_Set_UserManger, Cell_Set_UserInfoEdit and Cell_Set_UserFindPassword come with
    // the account management; until then their names make nothing.
}
