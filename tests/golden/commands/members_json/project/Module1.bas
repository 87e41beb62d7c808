Attribute VB_Name = "Module1"
Option Explicit
Private mStarted As Boolean

Public Sub Main()
    mStarted = True
End Sub
