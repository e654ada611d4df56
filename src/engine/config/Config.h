// The configuration manager: values of the "PelloxConfig" file and the paths derived
// from the resource folder, kept for the life of the process.
#pragma once

#include <cstdint>

// Reads the configuration file; 0 when it was read and every line was accepted, -1
// otherwise. A refused line (a known key without a value, a port that is no number
// from 1 to 65535, a server address that is no host) is reported on the console with
// its number, and the lines after it are still read. The folders of the data (EDB) path
// are created afterwards either way.
int UPF_Config_Load(const char* filePath, const char* resPath);

const char* UPF_Config_GetResPath();   // resource path with "/"
const char* UPF_Config_GetResPath2();  // speech resource and recorded prompts
const char* UPF_Config_GetEDBPath();   // resource path + "/../Documents/EDB/"
const char* UPF_Config_GetRRPServerIP();
const char* UPF_Config_GetPSPServerIP();
const char* UPF_Config_GetPPPServerIP();
int32_t UPF_Config_GetRRPServerPort();
int32_t UPF_Config_GetPSPServerPort();
int32_t UPF_Config_GetPPPServerPort();
const char* UPF_Config_GetRegisterURL();
const char* UPF_Config_GetAppStoreURL();
const char* UPF_Config_GetUserLandRegistIP();
const char* UPF_Config_GetUserLandRegistHttpsIP();

// Keys and secrets, read from the configuration only (never kept in code).
const char* UPF_Config_GetChannelKey();  // $CHANNELKEY: the 16-byte AES-128 key of the channel handshake, as 32 hex digits
const char* UPF_Config_GetServiceKey();  // $SERVICEKEY: the 32-hex-digit service key of requests
const char* UPF_Config_GetAppKey();       // $APPKEY: the usage-statistics application key
// $OAUTHCLIENTID, $OAUTHCLIENTSECRET: the account server's OAuth client (32 hex digits each)
const char* UPF_Config_GetOAuthClientID();
const char* UPF_Config_GetOAuthClientSecret();
// $CAFILE: an extra CA certificate file that HTTPS peers may be verified with (besides the system store).
const char* UPF_Config_GetCAFile();

// The value of any text key above or of the contact values ($CONTACTQQ, $CONTACTWEIBO,
// $CONTACTWEIBOID, $CONTACTWEIXIN, $CONTACTBUSINESSQQ, $CONTACTMAIL) or of the maker's web
// addresses ($WEBSITEURL, $APPSITEURL, $SINAWEIBOURL, $TENCWEIBOURL); "" when the file gave
// none, null for an unknown key.
const char* UPF_Config_GetValue(const char* key);

// Clears every value (tests load several files into one process).
void UPF_Config_Reset();
