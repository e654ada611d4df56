# cmake -DOUT=file -DIN=a,b,... -P Concat.cmake: writes the inputs one after the other.
string(REPLACE "," ";" inputs "${IN}")
set(text "")
foreach(input IN LISTS inputs)
  file(READ "${input}" part)
  string(APPEND text "${part}")
endforeach()
file(WRITE "${OUT}" "${text}")
