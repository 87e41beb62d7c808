Attribute VB_Name = "Module1"
Option Explicit
Private mStarted As Boolean
Public Declare Function GetTickCount Lib "kernel32" () As Long

Public Sub Main()
    mStarted = True
End Sub

Public Function Elapsed(ByVal since As Long) As Long


    Elapsed = result

End Function
