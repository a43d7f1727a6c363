// The constructors of the device catalogue's entries, one a line in list
// order. Each protocol family defines its own in its folder
// (gps/protocols/<family>/Catalogo_<family>.cpp). Every call builds a new
// object as the catalogue configures the entry, so each connection can get
// an instance of its own.
#pragma once

class TProtocolo;

TProtocolo* Crea_Protocolo_Auto();              //  0 "Auto-Detect"   gps/protocols/auto
TProtocolo* Crea_Protocolo_Garmin();            //  1 "Garmin"        gps/protocols/garmin
TProtocolo* Crea_Protocolo_MLR();               //  2 "MLR"           gps/protocols/mlr
TProtocolo* Crea_Protocolo_Magellan();          //  3 "Magellan"      gps/protocols/magellan
TProtocolo* Crea_Protocolo_NMEA();              //  4 "NMEA"          gps/protocols/nmea
TProtocolo* Crea_Protocolo_Sirf();              //  5 "Sirf"          gps/protocols/sirf
TProtocolo* Crea_Protocolo_MuzzyLogger();       //  6 "Muzzy Logger"  gps/protocols/mlr
TProtocolo* Crea_Protocolo_Tracklogger();       //  7 "GPS Tracklogger"  gps/protocols/mlr
TProtocolo* Crea_Protocolo_TOP();               //  8 "Aircotec TOP Navigator TNCOM"  gps/protocols/aircotec
TProtocolo* Crea_Protocolo_TOP_Rapido();        //  9 "Aircotec Top Navigator PWC"    gps/protocols/aircotec
TProtocolo* Crea_Protocolo_Aircotec_XC_MXP();   // 10 "Aircotec XC Trainer MXP"       gps/protocols/aircotec
TProtocolo* Crea_Protocolo_Log_It();            // 11 "Log_It"        gps/protocols/mlr
TProtocolo* Crea_Protocolo_Renschler();         // 12 "Renschler SOL" gps/protocols/mlr
TProtocolo* Crea_Protocolo_Galileo();           // 13 "Brauniger IQ-Compeo"  gps/protocols/brauniger
TProtocolo* Crea_Protocolo_Flytech5030();       // 14 "Flytech 5030"  gps/protocols/brauniger
TProtocolo* Crea_Protocolo_Graviter();          // 15 "Digifly"       gps/protocols/digifly
TProtocolo* Crea_Protocolo_APRS();              // 16 "APRS"          gps/protocols/aprs
TProtocolo* Crea_Protocolo_MLR_Nmea();          // 17 "MLR nmea mode" gps/protocols/mlr
TProtocolo* Crea_Protocolo_Kenwood_Nmea();      // 18 "Kenwood nmea"  gps/protocols/nmea
TProtocolo* Crea_Protocolo_ZRK();               // 19 "Lurma-Friends"   gps/tracking
TProtocolo* Crea_Protocolo_ZRK_Broadcast();     // 20 "Lurma-Broadcast" gps/tracking
