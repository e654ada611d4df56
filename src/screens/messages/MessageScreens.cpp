/*
 * Registers the chat and the message list under their class names, by which the cell factory can
 * then make them.
 */
#include "screens/messages/MessageScreens.h"

#include "screens/framework/CellFactory.h"
#include "screens/messages/Cell_Set_Opinion.h"
#include "screens/messages/Cell_Set_Server_Message.h"

void registerMessageScreens() {
    CellFactory& factory = CellFactory::Instance();
    factory.registerCell<Cell_Set_Opinion>("Cell_Set_Opinion");
    factory.registerCell<Cell_Set_Server_Message>("Cell_Set_Server_Message");
}
