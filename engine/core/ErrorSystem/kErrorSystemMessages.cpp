#include "engine/core/ErrorSystem/kErrorSystemWii.h"

// The drive-error texts, in the Latin-1 code page the console's font draws.

const char* const kErrorSystemWii::s_dvdErrorMessagesEnglishNA[4] = {
    "Please insert the\n%s Game Disc.",
    "Please insert the\n%s Game Disc.",
    "The Game Disc could not be read. Refer to the Wii Operations Manual for details.",
    "An error has occurred.\nPress the Eject Button, remove the Game Disc, and turn off the power to the console. Please read the Wii Operations Manual for further instructions.",
};

const char* const kErrorSystemWii::s_dvdErrorMessagesEnglishEU[4] = {
    "Please insert the\n%s Game Disc.",
    "Please insert the\n%s Game Disc.",
    "The Game Disc could not be read.\nPlease read the \nWii Operations Manual for \nmore information.",
    "An error has occurred.\nPress the EJECT Button, remove the Game Disc, and turn the power off. Please read the Wii Operations Manual for more information.",
};

const char* const kErrorSystemWii::s_dvdErrorMessagesGerman[4] = {
    "Bitte schiebe die\n%s-Disc ein.",
    "Bitte schiebe die\n%s-Disc ein.",
    "Diese Disc kann nicht gelesen werden. Bitte lies die Wii-Bedienungsanleitung, um weitere Informationen zu erhalten.",
    ("Ein Fehler ist aufgetreten.\n\nDr\xFC" "cke den Ausgabeknopf, entnimm die Disc und schalte die Wii-Konsole aus. Bitte lies die Wii-Bedienungsanleitung, um weitere Informationen zu erhalten."),
};

const char* const kErrorSystemWii::s_dvdErrorMessagesFrench[4] = {
    "Veuillez ins\xE9rer le disque\n%s.",
    "Veuillez ins\xE9rer le disque\n%s.",
    ("Impossible de lire le disque.\nVeuillez vous r\xE9" "f\xE9rer au mode d'emploi Wii pour plus de d\xE9tails."),
    ("Une erreur est survenue.\n\nAppuyez sur le bouton EJECT, retirez le disque et \xE9teignez la console. Veuillez vous r\xE9" "f\xE9rer au mode d'emploi Wii pour plus de d\xE9tails."),
};

const char* const kErrorSystemWii::s_dvdErrorMessagesSpanish[4] = {
    "Inserta el disco de\n%s.",
    "Inserta el disco de\n%s.",
    "No se puede leer el disco.\nConsulta el manual de\ninstrucciones de la consola Wii\npara obtener m\xE1s informaci\xF3n.",
    "Se ha producido un error.\n\nPulsa el Bot\xF3n EJECT, extrae el disco y apaga la consola. Consulta el manual de instrucciones de la consola Wii para obtener m\xE1s informaci\xF3n.",
};

const char* const kErrorSystemWii::s_dvdErrorMessagesItalian[4] = {
    "Inserisci il disco di\n%s.",
    "Inserisci il disco di\n%s.",
    "Impossibile leggere il disco. Per maggiori informazioni, consulta il manuale di istruzioni della console Wii.",
    "Si \xE8 verificato un errore.\n\nPremi il pulsante EJECT, estrai il disco e spegni la console. Per maggiori informazioni, consulta il manuale di istruzioni della console Wii.",
};

const char* const kErrorSystemWii::s_dvdErrorMessagesDutch[4] = {
    "Voer de disk van %s\nin.",
    "Voer de disk van %s\nin.",
    "De disk kan niet worden gelezen. Lees de Wii-handleiding voor meer informatie.",
    "Er is een fout opgetreden.\n\nDruk op de EJECT-knop, verwijder de disk en zet het Wii-systeem uit. Lees de handleiding voor meer informatie.",
};
