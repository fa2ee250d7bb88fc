[playlist]
File1=a.mp3
Title1=A
Length1=12
File2=http://x/
NumberOfEntries=2
Version=2
